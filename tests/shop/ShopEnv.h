#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GameEnv.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopLayer.h"
#include "shop/ShopView.h"
#include "storage/StorageManager.h"
#include "ui/TipLayer.h"
#include "ui/UIManager.h"

// The real main scene with the shop opened the way the HUD opens it; the test drives it with
// the pointer, one 1/60 s frame per event, and reads the scene and the store.
class ShopEnv : public GameEnv {
 protected:
  // Starts the game from a stored record changed by `edit` (its first frame run), as the next
  // launch after that record was saved. The start-up's free background is already settled
  // in it, so the pages show only what the test gives.
  template <class Edit>
  void StartWith(Edit edit) {
    Start();
    Frame();
    StorageData& d = Storage().playerData;
    d.bgList.clear();
    d.curBg = 1;
    d.freeBgId = 9;
    d.freeBgTime = static_cast<int32_t>(now);
    edit(d);
    Storage().SaveToLocal();
    Restart();
    Frame();
  }
  void StartGame() {
    StartWith([](StorageData&) {});
  }

  // Opens the shop and runs its first frame.
  ShopLayer& OpenShop() {
    UIManager::Instance()->OpenPanel(ShopLayer::skinPath);
    Frame();
    ShopLayer* shop = ShopLayer::Inst();
    EXPECT_NE(shop, nullptr) << "the shop did not open";
    return *shop;
  }

  StorageManager& Storage() { return *StorageManager::Instance(); }

  eng::Node* Shop(const std::string& path) {
    ShopLayer* shop = ShopLayer::Inst();
    return shop ? shop->GetNode()->Find(path) : nullptr;
  }

  eng::Vec2 Centre(const eng::Node& node) {
    const eng::Rect r = eng::ScreenRect(*scene, node);
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }

  // A tap at the centre of the shop node at `path`, as a player's finger gives it.
  void Tap(const std::string& path) {
    eng::Node* node = Shop(path);
    ASSERT_NE(node, nullptr) << "no shop node " << path;
    const eng::Vec2 c = Centre(*node);
    Pointer(eng::PointerAction::Press, c);
    Pointer(eng::PointerAction::Release, c);
  }

  void Pointer(eng::PointerAction action, eng::Vec2 screen) {
    eng::PointerInput::Get().Push(action, screen);
    Frame();
  }
  void Press(float x, float y) { Pointer(eng::PointerAction::Press, {x, y}); }
  void Move(float x, float y) { Pointer(eng::PointerAction::Move, {x, y}); }
  void Release(float x, float y) { Pointer(eng::PointerAction::Release, {x, y}); }

  // The texts of the tips on screen, oldest first.
  std::vector<std::string> Tips() {
    std::vector<std::string> out;
    std::vector<TipLayer*> tips;
    scene->Find("Main/Canvas/tipLayer")->GetComponentsInChildren(tips);
    for (TipLayer* t : tips)
      if (!t->GetNode()->IsDestroying() && t->tip.Get()) out.push_back(t->tip->GetText());
    return out;
  }

  // The slot ids a page shows, in slot order.
  template <class Page>
  std::vector<int> SlotIds(const Page& page) {
    std::vector<int> ids;
    for (const auto& item : page.itemList) ids.push_back(item->curId);
    return ids;
  }
  template <class Page>
  std::vector<bool> Markers(const Page& page) {
    std::vector<bool> shown;
    for (const auto& item : page.itemList) shown.push_back(item->selectObj->ActiveSelf());
    return shown;
  }

  // The screen position of the middle of the current page's list.
  eng::Vec2 ListCentre() {
    ShopView* view = ShopLayer::Inst()->CurrentView();
    return Centre(*view->scrollContent.Get());
  }
};
