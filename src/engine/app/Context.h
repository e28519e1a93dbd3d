#pragma once

namespace eng {

// Sets the engine's process-wide state back to how a fresh process has it: no current
// scene, no key-value store, the host platform, the default resource folders and launch
// options, no queued taps, keys or native messages, no pending end error, no picture being
// decoded on the worker thread. For one process that runs several games in turn (tests);
// the game's own objects are the caller's.
void ResetContext();

}  // namespace eng
