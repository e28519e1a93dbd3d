/*
 * Requests the dependency check with itself as the owner and logs the answer, as an error with the
 * status name when it is anything but available.
 */
#include "app/CrashReportManager.h"

#include <string>

#include "app/CrashReport.h"
#include "engine/core/Log.h"

void CrashReportManager::Init() {
  crashreport::CheckAndFixDependenciesAsync(this, [](crashreport::DependencyStatus status) {
    if (status == crashreport::DependencyStatus::Available) {
      crashreport::App::DefaultInstance();
      eng::Log::Info("QADEBUG CrashReportManager Init success");
    } else {
      eng::Log::Error("QADEBUG CrashReportManager Could not resolve all dependencies: " +
                      std::string(crashreport::StatusName(status)));
    }
  });
}
