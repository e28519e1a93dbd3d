#pragma once

#include <functional>
#include <string>

// Sounds of the board ("tan", "chenggong") go through here to the audio manager, so scene tests
// can hear which sound played when without an audio device.
void PlayBoardSound(const std::string& name);

// Every board sound is also passed to the listener; an empty function removes it.
void SetBoardSoundListener(std::function<void(const std::string&)> listener);
