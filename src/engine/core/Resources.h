#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileView.h"

namespace eng::Resources {

// Folders searched in order for a resource path ("Prefabs/Glass", "Cfg/levelCfg").
void SetRoots(std::vector<std::string> roots);
const std::vector<std::string>& Roots();
// The default roots, found from the binary's folder: an installed game's
// <prefix>/share/<installed folder>/resources; in a build folder (the binary there or a few
// folders below), its generated resources and then the source tree's named in DEV_RESOURCES_FILE.
std::vector<std::string> DefaultRoots();
// Names the installed game's folder under share/ and searches the default roots
// found with it; the application calls it first thing, before any resource is looked up.
void SetInstalledFolder(std::string folder);
// The file at the top of a build folder naming the source tree's resources folder.
inline constexpr const char* DEV_RESOURCES_FILE = "dev-resources.txt";

// The file for a path with the first extension that exists, in the first root that has
// it; empty when none does. Paths with ".." or a leading "/" are refused.
std::string FindFile(std::string_view path, std::initializer_list<std::string_view> extensions);
// The same in the given roots: for another thread, which must not read the roots while the
// main thread may set them.
std::string FindFileIn(const std::vector<std::string>& roots, std::string_view path,
                       std::initializer_list<std::string_view> extensions);
// A text resource (.json or .txt); false when absent or unreadable.
bool LoadText(std::string_view path, std::string& out);
// The same viewed in place rather than copied, for a large one read once (the level file).
bool ViewText(std::string_view path, FileView& out);

}  // namespace eng::Resources
