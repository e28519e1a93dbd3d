#include "AssetFiles.h"

#include <fstream>

namespace assets_test {

std::filesystem::path GeneratedRoot() { return CUPFUL_GENERATED_RESOURCES; }
std::filesystem::path SourceRoot() { return CUPFUL_SOURCE_DIR; }

const std::vector<std::string>& Manifest() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in(GeneratedRoot() / "manifest.txt");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

std::vector<std::string> ManifestResourcePaths() {
  std::vector<std::string> out;
  for (const std::string& file : Manifest()) {
    out.push_back(std::filesystem::path(file).replace_extension().string());
  }
  return out;
}

}  // namespace assets_test
