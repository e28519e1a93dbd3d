/*
 * Simulates a dependency check: a routine waits a frame, reads the stored status and passes it on.
 * The first available answer also unlocks the default application object, and nothing locks it
 * again.
 */
#include "app/CrashReport.h"

#include <utility>

#include "engine/anim/Routine.h"
#include "engine/scene/Component.h"

namespace crashreport {

namespace {
DependencyStatus g_result = DependencyStatus::Available;
bool g_appReady = false;

// `done` is taken by value so that it lives in the routine across the wait.
eng::Routine Check(std::function<void(DependencyStatus)> done) {
  co_await eng::WaitFrame{};
  // Read after the wait, so a status set in between still counts.
  const DependencyStatus status = g_result;
  // Set before `done` runs, so the callback can already get the App.
  if (status == DependencyStatus::Available) g_appReady = true;
  if (done) done(status);
}
}  // namespace

std::string_view StatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

App* App::DefaultInstance() {
  static App app;
  return g_appReady ? &app : nullptr;
}

void CheckAndFixDependenciesAsync(eng::Component* owner, std::function<void(DependencyStatus)> done) {
  if (!owner) return;
  owner->StartRoutine(Check(std::move(done)));
}

void SetCheckResult(DependencyStatus status) { g_result = status; }

}  // namespace crashreport
