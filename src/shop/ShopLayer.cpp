#include "shop/ShopLayer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "puzzle/GuideManager.h"
#include "services/AudioManager.h"
#include "shop/ShopView.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {

const eng::Registrar<ShopLayer> registrar([](auto& type) {
  type.Field("titleTxt", &ShopLayer::titleTxt)
      .Field("viewRoot", &ShopLayer::viewRoot)
      .Field("viewList", &ShopLayer::viewList)
      .Field("tapList", &ShopLayer::tapList)
      .Field("tapNum", &ShopLayer::tapNum)
      .Field("guideObjs", &ShopLayer::guideObjs)
      .Field("dragOffset", &ShopLayer::dragOffset)
      .Handler("OnClickTap1", &ShopLayer::OnClickTap1)
      .Handler("OnClickTap2", &ShopLayer::OnClickTap2)
      .Handler("OnClickTap3", &ShopLayer::OnClickTap3)
      .Handler("OnClickOk", &ShopLayer::OnClickOk)
      .Handler("OnClickClose", &ShopLayer::OnClickClose);
});

eng::Ref<ShopLayer>& InstRef() {
  static eng::Ref<ShopLayer> inst;
  return inst;
}

}  // namespace

ShopLayer* ShopLayer::Inst() { return InstRef().Get(); }

void ShopLayer::Start() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic("Music/shop");
  if (StorageManager* storage = StorageManager::Instance()) {
    enterElement = storage->GetCurElement();
    enterBg = storage->GetCurBg();
  }
  dragDir = 0;
  contentWidth = GetNode()->RectSize().x;
  viewPosXList.clear();
  // With a width of 750 and three pages, the pages sit at 0, 750 and 1500 and the strip rests at
  // 0, -750 and -1500. A dragOffset of 100 then lets a drag reach from -1600 to 100.
  for (size_t i = 0; i < viewList.size(); ++i) {
    const float x = contentWidth * static_cast<float>(i);
    if (ShopView* view = viewList[i].Get()) {
      eng::Node* page = view->GetNode();
      page->localPosition = {x, page->localPosition.y, 0.0f};
    }
    // Pushed even when the view reference is empty, so an index means the same page in both lists.
    viewPosXList.push_back(-x);
  }
  // At least one entry keeps front() and back() valid below and the last index in OnEndDrag at 0
  // or more.
  if (viewPosXList.empty()) viewPosXList.push_back(0.0f);
  maxDragPosX = viewPosXList.front() + dragOffset;
  minDragPosX = viewPosXList.back() - dragOffset;
  curViewIndex = 0;
  RefreshTap();
  // Set before the guide call, so Inst() already returns this panel while ShowGuide2 runs.
  InstRef() = this;
  GuideManager::Instance()->ShowGuide2(GuideObj(0));
}

// True when the lifted node carries a usable button bound to this panel's own OnClickClose; with
// any other node lifted, Update leaves the back key alone.
bool ShopLayer::CloseButtonLifted() const {
  const UIManager* ui = UIManager::Existing();
  const eng::Node* lifted = ui ? ui->guideRecObj.Get() : nullptr;
  const eng::Button* button = lifted ? lifted->GetComponent<eng::Button>() : nullptr;
  return button && button->interactable && button->enabled && lifted->ActiveInHierarchy() &&
         button->boundClick.target.Get() == this && button->boundClick.name == "OnClickClose";
}

void ShopLayer::Update(float /*dt*/) {
  // The screen manager's back key looks for a close button inside the panel; at the
  // tutorial's last step the finger has lifted it out, and the key would do nothing exactly
  // when the player is told to close the shop. It closes the shop then as the button does.
  if (!eng::Keys::Down("escape") && !eng::Keys::Down("ac back")) return;
  const UIManager* ui = UIManager::Existing();
  if (ui && ui->TopPanel() == this && CloseButtonLifted()) OnClickClose();
}

void ShopLayer::OnDestroy() {
  // Another shop may have put itself here in its Start meanwhile; its entry must survive the end
  // of this one.
  if (InstRef().Get() == this) InstRef().Reset();
}

eng::Node* ShopLayer::GuideObj(size_t index) const {
  return index < guideObjs.size() ? guideObjs[index].Get() : nullptr;
}

int ShopLayer::GuideTarget() const {
  const UIManager* ui = UIManager::Existing();
  const eng::Node* lifted = ui ? ui->guideRecObj.Get() : nullptr;
  // Testing lifted in the loop condition matters: with nothing lifted, an empty entry in guideObjs
  // would equal null and count as a match.
  for (size_t i = 0; lifted && i < guideObjs.size(); ++i)
    if (guideObjs[i].Get() == lifted) return static_cast<int>(i);
  return -1;
}

ShopView* ShopLayer::CurrentView() const {
  if (curViewIndex < 0 || curViewIndex >= static_cast<int>(viewList.size())) return nullptr;
  return viewList[static_cast<size_t>(curViewIndex)].Get();
}

float ShopLayer::StripX() const {
  const eng::Node* strip = viewRoot.Get();
  return strip ? strip->localPosition.x : 0.0f;
}

void ShopLayer::RefreshTap() {
  if (eng::Text* title = titleTxt.Get()) {
    const std::string_view text = curViewIndex == 0   ? CommonStr::shopTitle1
                                  : curViewIndex == 1 ? CommonStr::shopTitle2
                                                      : CommonStr::shopTitle3;
    title->SetText(std::string(text));
  }
  for (int i = 0; i < tapNum && i < static_cast<int>(tapList.size()); ++i) {
    eng::Image* tab = tapList[static_cast<size_t>(i)].Get();
    if (!tab) continue;
    // Picture numbers start at 1: with curViewIndex 1, three tabs get tapBtnB1, tapBtn2 and
    // tapBtnB3.
    tab->SetPicture((i == curViewIndex ? "UIpicture/tapBtn" : "UIpicture/tapBtnB") + std::to_string(i + 1));
  }
}

void ShopLayer::MoveStrip(float x, bool thenGuide) {
  eng::Node* strip = viewRoot.Get();
  if (!strip) return;
  eng::TweenSystem& tweens = eng::CurrentScene().Tweens();
  // Only the latest move of the strip decides where it ends.
  tweens.Kill(stripTween_);
  eng::TweenSpec move = eng::TweenSpec::LocalMoveX(strip, x, kPageMoveTime);
  // Queued behind the move, so the next guide step appears once the strip has arrived; a swipe
  // passes false and does not advance the guide.
  if (thenGuide) move.AppendCallback([this] { GuideManager::Instance()->ShowGuide3(GuideObj(1)); });
  stripTween_ = tweens.Play(strip, std::move(move));
}

void ShopLayer::ScrollToTap(int index) {
  if (index < 0 || index >= static_cast<int>(viewPosXList.size())) return;
  curViewIndex = index;
  RefreshTap();
  MoveStrip(viewPosXList[static_cast<size_t>(index)], true);
}

bool ShopLayer::ModalShown() const {
  for (const auto& view : viewList)
    if (const ShopView* v = view.Get(); v && v->ModalShown()) return true;
  return false;
}

void ShopLayer::OnBeginDrag(eng::Vec2 screen) {
  // A drag over an open confirmation would page the strip away from under it.
  if (ModalShown()) {
    dragDir = kDragIgnored;
    return;
  }
  dragDir = 0;
  beginDragTouchPos = ShopPointer(screen);
  if (eng::Node* strip = viewRoot.Get()) beginDragViewPos = strip->localPosition;
  ShopView* view = CurrentView();
  // A drag that starts outside the page's list always pages sideways.
  if (!view || !view->OnBeginDrag(screen)) dragDir = 1;
}

void ShopLayer::OnDrag(eng::Vec2 screen, eng::Vec2 /*delta*/) {
  // The engine moves the pointer to the release point just before the release; the list
  // measures its fling from the last real move, so that step is not a drag here.
  if (eng::PointerInput::Get().InReleaseMove() || dragDir == kDragIgnored) return;
  const eng::Vec3 p = ShopPointer(screen);
  if (dragDir == 0) {
    const float dx = std::fabs(p.x - beginDragTouchPos.x);
    const float dy = std::fabs(p.y - beginDragTouchPos.y);
    if (dx == dy) return;
    dragDir = dx > dy ? 1 : 2;
  }
  if (dragDir == 2) {
    if (ShopView* view = CurrentView()) view->OnDrag(screen);
    return;
  }
  eng::Node* strip = viewRoot.Get();
  if (!strip) return;
  eng::CurrentScene().Tweens().Kill(stripTween_);
  const float x = std::clamp(beginDragViewPos.x + (p.x - beginDragTouchPos.x), minDragPosX, maxDragPosX);
  strip->localPosition = {x, strip->localPosition.y, 0.0f};
}

void ShopLayer::OnEndDrag(eng::Vec2 screen) {
  if (dragDir == 0 || dragDir == kDragIgnored) return;
  if (dragDir == 2) {
    if (ShopView* view = CurrentView()) view->OnEndDrag(screen);
    return;
  }
  const float moved = ShopPointer(screen).x - beginDragTouchPos.x;
  const int last = static_cast<int>(viewPosXList.size()) - 1;
  // Past the threshold the page turns when there is a page that way; otherwise the strip
  // glides back to the page it showed.
  if (std::fabs(moved) > kPageSwipe) {
    if (moved < 0 && curViewIndex < last) {
      ++curViewIndex;
      RefreshTap();
    } else if (moved > 0 && curViewIndex > 0) {
      --curViewIndex;
      RefreshTap();
    }
  }
  MoveStrip(viewPosXList[static_cast<size_t>(std::clamp(curViewIndex, 0, last))], false);
}

void ShopLayer::OnClickClose() {
  if (UIManager* ui = UIManager::Instance()) ui->HideGuide();
  StorageManager* storage = StorageManager::Instance();
  if (storage && storage->GetCurElement() != enterElement)
    if (GameManager* game = GameManager::Instance()) game->UpdateGlassImage();
  if (storage && storage->GetCurBg() != enterBg)
    if (UIManager* ui = UIManager::Instance()) ui->RefreshBg();
  Close();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic("Music/game");
}

// OK leaves as the close button does: a rebuilt level would throw away the board in play
// (a free restart) and keep the shop's music and the old background on screen.
void ShopLayer::OnClickOk() {
  eng::Log::Info("QADEBUG ShopLayer OnClickOk");
  OnClickClose();
}

void ShopLayer::Dump(nlohmann::json& out) const {
  PanelBase::Dump(out);
  out["curViewIndex"] = curViewIndex;
  out["title"] = titleTxt ? titleTxt->GetText() : "";
  out["dragDir"] = dragDir;
  out["stripX"] = StripX();
  out["viewPosXList"] = viewPosXList;
  out["minDragPosX"] = minDragPosX;
  out["maxDragPosX"] = maxDragPosX;
  out["enterElement"] = enterElement;
  out["enterBg"] = enterBg;
  out["guideTarget"] = GuideTarget();
}
