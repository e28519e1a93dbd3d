/*
 * Gets the program's folder from SDL, trimming trailing slashes but keeping a lone "/".
 */
#include "engine/platform/BasePath.h"

#include <SDL.h>

namespace eng {

std::string ExecutableDir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string dir = base;
  SDL_free(base);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace eng
