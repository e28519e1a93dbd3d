/*
 * Walks through the engine's global state and puts each part back to its default, so games run in
 * turn don't inherit from each other.
 */
#include "engine/app/Context.h"

#include "engine/core/FatalError.h"
#include "engine/core/Options.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Prefs.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NativeMessages.h"
#include "engine/scene/Scene.h"

namespace eng {

void ResetContext() {
  // No worker thread outlives a test: whatever it was decoding is dropped.
  if (TextureCache* cache = TextureCache::Current()) cache->StopWorker();
  Scene::SetCurrent(nullptr);
  PointerInput::Get().Reset();
  Keys::SetCapture({});
  Keys::EndFrame();
  NativeMessages::Clear();
  Prefs::Install(nullptr);
  // A caller wanting its own platform, roots or options must set them after this call, which
  // overwrites them.
  SetCurrentPlatform(HostPlatform());
  Resources::SetRoots(Resources::DefaultRoots());
  SetLaunchOptions(Options{});
  ClearEndError();
}

}  // namespace eng
