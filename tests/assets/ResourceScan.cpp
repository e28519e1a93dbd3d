/*
 * Searches source and data files as plain text for resource names and reports those that nothing
 * provides. ScanResourcePaths collects the names with two regular expressions, and MissingPaths
 * looks each one up among the generated paths, then among the JSON templates on disk. A name that
 * equals a prefix from Families is swapped for that family's members before the lookup, so the
 * prefix itself counts only where the family lists it.
 */
#include "ResourceScan.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "draw_animals.h"
#include "palette.h"

namespace assets_test {

namespace fs = std::filesystem;

namespace {

// Each suffix is tried once, in this order, so "a.json.png" loses both endings but "a.png.json"
// only the last. A path no longer than the suffix stays as it is.
std::string StripExtension(std::string path) {
  for (const char* ext : {".png", ".wav", ".ogg", ".json"}) {
    const std::string e = ext;
    if (path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0) {
      path.resize(path.size() - e.size());
    }
  }
  return path;
}

// n in decimal, zero-padded to width digits.
std::string Numbered(int width, int n) {
  std::string digits = std::to_string(n);
  // The check keeps the unsigned subtraction from wrapping. Numbered(2, 7) gives "07", and a
  // number wider than width comes back uncut.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace

std::vector<FoundPath> ScanResourcePaths(const fs::path& root) {
  // The part after the slash may be empty: a bare "Music/" must be found for MissingPaths to
  // expand it. A literal containing a backslash does not match.
  static const std::regex literal(R"re("((?:UIpicture|Music|effect)/[^"\\]*)")re");
  // Only a quoted name without a slash matches, so a name passed in a variable goes unseen.
  static const std::regex sound(R"re(PlaySound\s*\(\s*"([^"\\/]+)"\s*\))re");
  std::vector<FoundPath> found;
  auto scan = [&](const fs::path& dir, std::initializer_list<const char*> extensions) {
    std::error_code ec;
    // A missing folder adds nothing to the result and throws nothing.
    if (!fs::is_directory(dir, ec)) return;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec || !it->is_regular_file()) continue;
      const std::string ext = it->path().extension().string();
      bool wanted = false;
      for (const char* e : extensions) wanted = wanted || ext == e;
      if (!wanted) continue;
      std::ifstream in(it->path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string where = fs::relative(it->path(), root, ec).string();
      for (auto m = std::sregex_iterator(text.begin(), text.end(), literal); m != std::sregex_iterator();
           ++m) {
        found.push_back({StripExtension((*m)[1].str()), where});
      }
      for (auto m = std::sregex_iterator(text.begin(), text.end(), sound); m != std::sregex_iterator(); ++m) {
        found.push_back({"Music/" + StripExtension((*m)[1].str()), where});
      }
    }
  };
  scan(root / "src", {".cpp", ".h"});
  scan(root / "resources", {".json"});
  return found;
}

const std::vector<Family>& Families() {
  static const std::vector<Family> families = [] {
    std::vector<Family> out;
    Family units{"UIpicture/", {}};
    for (std::string_view skin : cupful::assetgen::kSkinNames) {
      for (int n = 1; n <= cupful::assetgen::kColourCount; ++n) {
        units.members.push_back("UIpicture/" + std::string(skin) + "_" + Numbered(2, n));
      }
    }
    out.push_back(units);
    Family bg{"UIpicture/game_bg_", {}};
    for (int i = 1; i <= 9; ++i) bg.members.push_back(bg.prefix + Numbered(2, i));
    out.push_back(bg);
    // The prefix is listed as a member too, because expansion replaces it and would otherwise
    // leave the unnumbered picture unchecked.
    Family bgItems{"UIpicture/bgItemPic", {"UIpicture/bgItemPic"}};
    for (int i = 1; i <= 9; ++i) bgItems.members.push_back(bgItems.prefix + Numbered(3, i));
    out.push_back(bgItems);
    Family eleItems{"UIpicture/eleItemPic", {"UIpicture/eleItemPic"}};
    for (int i = 1; i <= 8; ++i) eleItems.members.push_back(eleItems.prefix + Numbered(3, i));
    out.push_back(eleItems);
    // The last prefix already ends in the zero, so plain digits give new_tanban_01 to
    // new_tanban_03.
    for (const char* prefix : {"UIpicture/tapBtn", "UIpicture/tapBtnB", "UIpicture/new_tanban_0"}) {
      Family f{prefix, {}};
      for (int i = 1; i <= 3; ++i) f.members.push_back(f.prefix + std::to_string(i));
      out.push_back(f);
    }
    Family confetti{"effect/confetti_", {}};
    for (int i = 1; i <= 6; ++i) confetti.members.push_back(confetti.prefix + Numbered(2, i));
    out.push_back(confetti);
    for (const char* prefix : {"UIpicture/chest_"}) {
      Family f{prefix, {}};
      for (int i = 1; i <= 5; ++i) f.members.push_back(f.prefix + Numbered(2, i));
      out.push_back(f);
    }
    Family music{"Music/",
                 {"Music/tan", "Music/chenggong", "Music/coin", "Music/click", "Music/no", "Music/game",
                  "Music/shop"}};
    out.push_back(music);
    return out;
  }();
  return families;
}

std::vector<std::string> MissingPaths(const std::vector<FoundPath>& found,
                                      const std::set<std::string>& produced,
                                      const fs::path& sourceResources) {
  // The set sorts the report and merges repeats of one path within one file; the same path in two
  // files gives two entries.
  std::set<std::string> missing;
  auto need = [&](const std::string& path, const std::string& where) {
    if (produced.count(path) != 0) return;
    std::error_code ec;
    if (fs::is_regular_file(sourceResources / (path + ".json"), ec)) return;
    missing.insert(path + " (" + where + ")");
  };
  for (const FoundPath& f : found) {
    bool isFamilyPrefix = false;
    for (const Family& family : Families()) {
      // The match is exact: "UIpicture/chest_" needs chest_01 to chest_05, while
      // "UIpicture/chest_02" is looked up alone.
      if (f.path == family.prefix) {
        isFamilyPrefix = true;
        for (const std::string& member : family.members) need(member, f.where + ", built from the prefix");
      }
    }
    if (!isFamilyPrefix) need(f.path, f.where);
  }
  return {missing.begin(), missing.end()};
}

}  // namespace assets_test
