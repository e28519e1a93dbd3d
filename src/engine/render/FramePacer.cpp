#include "engine/render/FramePacer.h"

namespace eng {
namespace {
// Under three quarters of a period apart, presents did not wait for the display; a few in a
// row rule out one early present after a slow frame.
constexpr double kQuickShare = 0.75;
constexpr int kQuickInARow = 3;
}  // namespace

double FramePacer::AfterFrame(bool presented, double now) {
  if (presented && vsync_) {
    if (lastPresent_ >= 0.0)
      quickPresents_ = now - lastPresent_ < period_ * kQuickShare ? quickPresents_ + 1 : 0;
    lastPresent_ = now;
    if (quickPresents_ < kQuickInARow) {
      // The present waited for the display: the next frame is due a period from now.
      nextFrame_ = now;
      return 0.0;
    }
    vsync_ = false;
  }
  // Late frames are not caught up with: the next one starts a period from now.
  if (nextFrame_ < 0.0 || now >= nextFrame_ + period_) nextFrame_ = now;
  nextFrame_ += period_;
  return nextFrame_ > now ? nextFrame_ - now : 0.0;
}

}  // namespace eng
