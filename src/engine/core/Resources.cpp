#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng::Resources {

namespace {
std::vector<std::string>& RootList() {
  static std::vector<std::string> roots = DefaultRoots();
  return roots;
}

bool IsSafe(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

std::vector<std::string> DefaultRoots() { return {CUPFUL_GENERATED_RESOURCES, CUPFUL_SOURCE_RESOURCES}; }

void SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }
const std::vector<std::string>& Roots() { return RootList(); }

std::string FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  if (!IsSafe(path)) return {};
  std::error_code ec;
  for (const std::string& root : RootList()) {
    for (std::string_view ext : extensions) {
      std::string file = root + "/" + std::string(path) + std::string(ext);
      if (std::filesystem::is_regular_file(file, ec)) return file;
    }
  }
  return {};
}

bool LoadText(std::string_view path, std::string& out) {
  const std::string file = FindFile(path, {".json", ".txt"});
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace eng::Resources
