#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/platform/BasePath.h"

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

namespace {

namespace fs = std::filesystem;

// Looked up from where the binary is, so an installed or moved game finds its own files and
// nothing of the machine it was built on is compiled in.
std::vector<std::string> FindRoots(const std::string& installedFolder) {
  std::error_code ec;
  const std::string exe = ExecutableDir();
  const fs::path base = exe.empty() ? fs::current_path(ec) : fs::path(exe);
  // Installed: the binary in <prefix>/bin or <prefix>/games, its data in
  // <prefix>/share/<game>/resources (one folder up from either).
  if (!installedFolder.empty()) {
    const fs::path installed = (base / ".." / "share" / installedFolder / "resources").lexically_normal();
    if (fs::is_directory(installed, ec)) return {installed.string()};
  }
  // A developer's build: the binary at the top of the build folder or (tests, tools) a few
  // folders below it. The build folder holds the generated pictures and sounds and a file
  // naming the source tree's resources, read in place so edited data files need no build.
  fs::path dir = base;
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    std::ifstream marker(dir / DEV_RESOURCES_FILE);
    if (!marker) continue;
    std::string source;
    std::getline(marker, source);
    std::vector<std::string> roots{(dir / "resources").string()};
    if (!source.empty()) roots.push_back(source);
    return roots;
  }
  return {(base / "resources").string()};
}

std::string& InstalledFolder() {
  static std::string folder;
  return folder;
}

std::vector<std::string>& FoundRoots() {
  static std::vector<std::string> roots = FindRoots(InstalledFolder());
  return roots;
}

}  // namespace

std::vector<std::string> DefaultRoots() { return FoundRoots(); }

void SetInstalledFolder(std::string folder) {
  InstalledFolder() = std::move(folder);
  FoundRoots() = FindRoots(InstalledFolder());
  RootList() = FoundRoots();
}

void SetRoots(std::vector<std::string> roots) { RootList() = std::move(roots); }
const std::vector<std::string>& Roots() { return RootList(); }

std::string FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return FindFileIn(RootList(), path, extensions);
}

std::string FindFileIn(const std::vector<std::string>& roots, std::string_view path,
                       std::initializer_list<std::string_view> extensions) {
  if (!IsSafe(path)) return {};
  std::error_code ec;
  for (const std::string& root : roots) {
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
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // Read at its size in one go: the level file of 10,000 levels is 2 MB, not to be copied
  // through a growing buffer.
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return false;
  out = std::move(text);
  return true;
}

bool ViewText(std::string_view path, FileView& out) {
  const std::string file = FindFile(path, {".json", ".txt"});
  FileView view;
  if (file.empty() || !view.Open(file)) return false;
  out = std::move(view);
  return true;
}

}  // namespace eng::Resources
