#pragma once

namespace eng {

// Paces a window's frames at the display's rate. A present that waits for vsync sets the
// pace by itself; where the driver says it does and the presents still come faster than the
// display (SDL's software renderer), the pacer stops trusting it and waits on its own. Pure
// arithmetic on the caller's clock, in seconds.
class FramePacer {
 public:
  void SetPeriod(double seconds) { period_ = seconds; }
  double Period() const { return period_; }
  void SetVsyncOffered(bool offered) { vsync_ = offered; }
  bool VsyncHolds() const { return vsync_; }
  // After a frame that ended at `now`: how long to wait before the next one starts.
  double AfterFrame(bool presented, double now);

 private:
  double period_ = 1.0 / 60.0;
  bool vsync_ = false;
  // Presents in a row that came sooner than the display could have shown them.
  int quickPresents_ = 0;
  double lastPresent_ = -1.0;
  double nextFrame_ = -1.0;
};

}  // namespace eng
