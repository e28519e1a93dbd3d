#pragma once

// What the game asks of the device's screen rotation. Desktop windows do not rotate; the
// values are kept so the choice made at start-up is visible (and tested) all the same.
enum class ScreenOrientationKind { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct ScreenOrientation {
  static inline ScreenOrientationKind orientation = ScreenOrientationKind::Portrait;
  static inline bool autorotateToPortrait = true;
  static inline bool autorotateToPortraitUpsideDown = true;
  static inline bool autorotateToLandscapeLeft = true;
  static inline bool autorotateToLandscapeRight = true;
};
