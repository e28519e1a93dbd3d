#pragma once

namespace eng::Rumble {

// The device's short vibration through SDL's haptic rumble. The haptic subsystem is opened
// on the first vibration only (it scans the input devices); a machine without a rumble
// device, or a run that may not use one (headless), vibrates nothing and says so once.
void Setup(bool allowDevice);
// One rumble of `milliseconds` at `strength` (0..1); true when a device took it.
bool Play(float strength, unsigned milliseconds);
void Shutdown();

}  // namespace eng::Rumble
