#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"

namespace {

// Every text size a panel brings is opened once, and the font file is read once for all of
// them: a new size costs no file access.
TEST(Fonts, EachSizeIsOpenedOnceFromOneReadOfTheFile) {
  ASSERT_EQ(TTF_Init(), 0);
  {
    eng::Fonts fonts;
    ASSERT_FALSE(fonts.FileFor(eng::FontKind::Latin).empty()) << "no font installed (scripts/deps.sh)";
    TTF_Font* small = fonts.Get(eng::FontKind::Latin, 20);
    TTF_Font* large = fonts.Get(eng::FontKind::Latin, 42);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(fonts.Get(eng::FontKind::Latin, 20), small);
    EXPECT_EQ(fonts.Get(eng::FontKind::Latin, 42), large);
    EXPECT_LT(TTF_FontHeight(small), TTF_FontHeight(large));
    EXPECT_EQ(fonts.FileReads(), 1);
    // A font opened from memory draws like one opened from its file.
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(large, "Settings", &w, &h), 0);
    TTF_Font* fromFile = TTF_OpenFont(fonts.FileFor(eng::FontKind::Latin).c_str(), 42);
    ASSERT_NE(fromFile, nullptr);
    int fw = 0, fh = 0;
    ASSERT_EQ(TTF_SizeUTF8(fromFile, "Settings", &fw, &fh), 0);
    TTF_CloseFont(fromFile);
    EXPECT_EQ(w, fw);
    EXPECT_EQ(h, fh);
  }
  TTF_Quit();
}

}  // namespace
