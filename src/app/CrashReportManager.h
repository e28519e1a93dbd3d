#pragma once
#include "app/Singleton.h"

// Starts the crash reporter at start-up. The game neither waits for its check nor depends on
// how it ends; the outcome is only logged.
class CrashReportManager : public Singleton<CrashReportManager> {
 public:
  void Init();
};
