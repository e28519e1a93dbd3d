#pragma once

// Access to the build's generated resources for the checks.

#include <filesystem>
#include <string>
#include <vector>

namespace assets_test {

std::filesystem::path GeneratedRoot();
std::filesystem::path SourceRoot();
// The files listed in manifest.txt: paths relative to the generated root, with extension.
const std::vector<std::string>& Manifest();
// The pixels per reference unit the manifest's "# density N" line records; 0 without one.
int ManifestDensity();
// Manifest entries without their extension ("UIpicture/cat_01").
std::vector<std::string> ManifestResourcePaths();

}  // namespace assets_test
