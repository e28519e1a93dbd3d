#include <cstdio>
#include <string>
#include <string_view>

#include "app/Common.h"
#include "engine/app/Application.h"
#include "startup/GameSettings.h"

int main(int argc, char** argv) {
  // Answered before anything starts: no window, no data folder.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--version") {
      std::printf("cupful %s\n", CUPFUL_VERSION);
      return 0;
    }
#ifdef CUPFUL_DEBUG_BINARY
  // The testers' build: the debug panel and the ad network's test units, set before any
  // manager reads the flag.
  Common::isDebug = true;
#endif
  return eng::RunApplication(argc, argv, CupfulAppSettings());
}
