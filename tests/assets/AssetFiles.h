#pragma once

// Access to the build's generated resources for the checks.

#include <filesystem>
#include <string>
#include <vector>

namespace assets_test {

std::filesystem::path GeneratedRoot();
std::filesystem::path SourceRoot();
// The lines of manifest.txt: file paths relative to the generated root, with extension.
const std::vector<std::string>& Manifest();
// Manifest entries without their extension ("UIpicture/cat_01").
std::vector<std::string> ManifestResourcePaths();

}  // namespace assets_test
