#pragma once

// Finds the resource paths that the game's code and data files name.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace assets_test {

// Every "UIpicture/...", "Music/..." and "effect/..." literal in src/**/*.{cpp,h} and
// resources/**/*.json under root, plus "Music/" + name for PlaySound("name"). Paths
// lose a file extension. Each entry says where it was found.
struct FoundPath {
  std::string path;
  std::string where;
};
std::vector<FoundPath> ScanResourcePaths(const std::filesystem::path& root);

// A family of numbered paths that the code builds from a prefix.
struct Family {
  std::string prefix;
  std::vector<std::string> members;  // full paths
};
const std::vector<Family>& Families();

// The paths named in code that neither the generated files (produced, without
// extension) nor the source resources (a template under resources/) provide. A
// literal that is a family's prefix needs every member of the family.
std::vector<std::string> MissingPaths(const std::vector<FoundPath>& found,
                                      const std::set<std::string>& produced,
                                      const std::filesystem::path& sourceResources);

}  // namespace assets_test
