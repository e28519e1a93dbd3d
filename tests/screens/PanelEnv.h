#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameEnv.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Text.h"
#include "storage/StorageManager.h"
#include "ui/PanelBase.h"
#include "ui/UIManager.h"

// The real main scene on a real store (GameEnv), driven as a player drives it: taps on
// nodes by their path, one 1/60 s frame at a time. A level file of our own length can be
// put in front of the shipped one.
class PanelEnv : public GameEnv {
 protected:
  void SetUp() override {
    GameEnv::SetUp();
    // Headless, as the game's automation runs: the players keep their state, no device.
    eng::Audio::Shutdown();
    eng::Audio::Setup(false);
  }
  void TearDown() override {
    GameEnv::TearDown();
    eng::Audio::Shutdown();
  }

  // Level n of UseLevelFile has this many glasses, so a test can tell which one is laid out.
  static size_t GlassesOf(int level) { return 3 + static_cast<size_t>(level % 4); }

  // A level file of `levels` small levels, found before the shipped one.
  void UseLevelFile(int levels) {
    const std::filesystem::path root = dir / "levels";
    std::filesystem::create_directories(root / "Cfg");
    std::ofstream out(root / "Cfg" / "levelCfg.json");
    out << "{\"a\":[";
    for (int n = 1; n <= levels; ++n) {
      out << (n > 1 ? "," : "") << "{\"b\":[{\"c\":[1,1,1]},{\"c\":[1]}";
      for (size_t extra = 2; extra < GlassesOf(n); ++extra) out << ",{\"c\":[]}";
      out << "]}";
    }
    out << "]}";
    out.close();
    std::vector<std::string> roots{root.string()};
    for (const std::string& r : eng::Resources::Roots()) roots.push_back(r);
    eng::Resources::SetRoots(std::move(roots));
  }

  // Starts the game and runs its first frames. A first start opens the free-background
  // gift; `keepGift` false closes it, as most tests want the board alone.
  void Boot(bool keepGift = false) {
    Start();
    Frames(2);
    if (!keepGift) {
      ui()->ClosePanel("GetBgLayer");
      Frames(1);
    }
  }

  void Step() { Frame(); }

  UIManager* ui() const { return UIManager::Instance(); }
  StorageData& record() const { return StorageManager::Instance()->playerData; }

  void Open(const std::string& path) {
    ui()->OpenPanel(path, {});
    Frames(1);  // the panel's first frame
  }
  bool IsOpen(const std::string& key) const { return ui()->panelDict.contains(key); }

  // A node of the open panels by its path under the dialog layer ("Setup/bg/closeBtn").
  eng::Node* Find(const std::string& path) const {
    eng::Node* dialogs = ui()->dialogLayer.Get();
    return dialogs ? dialogs->Find(path) : nullptr;
  }
  // A tap at the centre of the node, handled in the next frame.
  void Tap(const std::string& path) {
    eng::Node* node = Find(path);
    ASSERT_NE(node, nullptr) << path;
    Tap(*node);
  }
  using GameEnv::Tap;
  // A finger held down for a frame, then lifted: what the tap-outside closer sees.
  void PressAndRelease(eng::Vec2 at) {
    eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
    Step();
    eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
    Step();
  }
  // A press at `from`, moves to `to` over `steps` frames, and a release.
  void Drag(eng::Vec2 from, eng::Vec2 to, int steps = 4) {
    auto& in = eng::PointerInput::Get();
    in.Push(eng::PointerAction::Press, from);
    Step();
    for (int i = 1; i <= steps; ++i) {
      in.Push(eng::PointerAction::Move,
              from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Step();
    }
    in.Push(eng::PointerAction::Release, to);
    Step();
  }

  // The texts of the tips on screen, oldest first.
  std::vector<std::string> Tips() const {
    std::vector<std::string> out;
    eng::Node* layer = ui()->tipLayer.Get();
    if (!layer) return out;
    for (const auto& child : layer->Children())
      if (const eng::Text* t = child->GetComponentInChildren<eng::Text>()) out.push_back(t->GetText());
    return out;
  }
};
