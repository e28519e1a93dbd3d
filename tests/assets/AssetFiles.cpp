/*
 * Locates the generated and source trees from build-time macros and reads manifest.txt once. The
 * raw lines are cached on first use, and both the file list and the density are drawn from that
 * cache, so a manifest changed during the run goes unnoticed.
 */
#include "AssetFiles.h"

#include <fstream>
#include <sstream>

namespace assets_test {

std::filesystem::path GeneratedRoot() { return CUPFUL_GENERATED_RESOURCES; }
std::filesystem::path SourceRoot() { return CUPFUL_SOURCE_DIR; }

namespace {

const std::vector<std::string>& ManifestLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in(GeneratedRoot() / "manifest.txt");
    for (std::string line; std::getline(in, line);) {
      // Dropping blank lines here is what lets Manifest() read line[0] without a length check.
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

}  // namespace

const std::vector<std::string>& Manifest() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const std::string& line : ManifestLines()) {
      if (line[0] != '#') out.push_back(line);
    }
    return out;
  }();
  return files;
}

int ManifestDensity() {
  for (const std::string& line : ManifestLines()) {
    std::istringstream in(line);
    std::string hash, key;
    int value = 0;
    // The space after the hash matters: "# density 2" gives 2, while "#density 2" leaves no third
    // word and is passed over.
    if (in >> hash >> key >> value && hash == "#" && key == "density") return value;
  }
  return 0;
}

std::vector<std::string> ManifestResourcePaths() {
  std::vector<std::string> out;
  for (const std::string& file : Manifest()) {
    out.push_back(std::filesystem::path(file).replace_extension().string());
  }
  return out;
}

}  // namespace assets_test
