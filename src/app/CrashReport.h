#pragma once
#include <functional>
#include <string_view>

namespace eng {
class Component;
}

// Our small crash-reporting layer. On desktop there is nothing to send crashes to, but the
// start-up check keeps the shape a phone SDK has: an asynchronous dependency check that
// answers on a later frame, then a default application object.
namespace crashreport {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};

std::string_view StatusName(DependencyStatus status);

// The SDK's default application object; exists once a check answered "available".
class App {
 public:
  static App* DefaultInstance();
};

// Starts the check; `done` runs with its status on a later frame, as a routine of `owner`
// (so it never runs once the owner is gone). Returns at once.
void CheckAndFixDependenciesAsync(eng::Component* owner, std::function<void(DependencyStatus)> done);

// What the next checks answer; "available" unless changed (tests use the failures).
void SetCheckResult(DependencyStatus status);

}  // namespace crashreport
