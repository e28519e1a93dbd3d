// Runs one fuzz target over its seed corpus and its reproducers, as an ordinary test: every
// input that once found a fault keeps being checked by every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs() {
  std::vector<std::filesystem::path> files;
  const std::string dirs = CUPFUL_FUZZ_INPUTS;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::filesystem::path dir = dirs.substr(start, end - start);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
        files.push_back(entry.path());
    start = end + 1;
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzReplay, EverySeedAndReproducerRunsClean) {
  const std::vector<std::filesystem::path> files = Inputs();
  ASSERT_FALSE(files.empty()) << "no inputs in " << CUPFUL_FUZZ_INPUTS;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Named before it runs: a crash then shows which input it was.
    std::cerr << "input " << file.string() << "\n";
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
        << file;
  }
}

}  // namespace
