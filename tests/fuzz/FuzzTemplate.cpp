// Templates and scenes: any file either builds a tree or is refused with one message naming
// the file; nothing escapes as an exception or runs out of stack. The input may nest the
// game's own templates by path.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/Template.h"

namespace {

// A folder of this process's own, first among the roots, holding the input as a template.
const std::filesystem::path& InputRoot() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "cupful-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "Fuzz");
    std::vector<std::string> roots{pattern};
    for (std::string& r : eng::Resources::DefaultRoots()) roots.push_back(std::move(r));
    eng::Resources::SetRoots(std::move(roots));
    eng::Log::SetStderrEnabled(false);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(InputRoot(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(InputRoot() / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::ClearTemplateCache();
  std::string error;
  std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Fuzz/Input", &error);
  if (!tree) FuzzCheck(error.rfind("Template Fuzz/Input: ", 0) == 0, "a refused template names its file");
  return 0;
}
