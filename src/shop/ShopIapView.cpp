/*
 * Runs the ticket page: a tap opens a confirmation layer, the layer's buy button spends coins
 * through StorageManager, and a clip then turns the page to its ticket look. Each frame compares
 * the ticket's remaining time with the last value drawn and restores the ads-on look when it runs
 * out. While the tutorial needs its ticket, the first button skips the layer and the payment, and
 * a routine waits for the clip before showing the last guide step. Feedback text goes to the
 * server through NetManager, whose reply decides the tip.
 */
#include "shop/ShopIapView.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "net/NetManager.h"
#include "app/Common.h"
#include "app/TimeManager.h"
#include "puzzle/GuideManager.h"
#include "shop/ShopLayer.h"
#include "shop/ShopRules.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<ShopIapView> registrar([](auto& page) {
  ShopIapView::BindViewFieldsFor(page);
  page.Field("m_Animation", &ShopIapView::m_Animation)
      .Field("content", &ShopIapView::content)
      .Field("adOpen", &ShopIapView::adOpen)
      .Field("adClose", &ShopIapView::adClose)
      .Field("buyLayers", &ShopIapView::buyLayers)
      .Field("tenMinNum", &ShopIapView::tenMinNum)
      .Field("ticketText", &ShopIapView::ticketText)
      .Field("bugLayer", &ShopIapView::bugLayer)
      .Field("inputText", &ShopIapView::inputText)
      .Handler("OnClickTipShow1", &ShopIapView::OnClickTipShow1)
      .Handler("OnClickTipShow2", &ShopIapView::OnClickTipShow2)
      .Handler("OnClickTipShow3", &ShopIapView::OnClickTipShow3)
      .Handler("OnClickTipShow4", &ShopIapView::OnClickTipShow4)
      .Handler("OnClickTipBuy1", &ShopIapView::OnClickTipBuy1)
      .Handler("OnClickTipBuy2", &ShopIapView::OnClickTipBuy2)
      .Handler("OnClickTipBuy3", &ShopIapView::OnClickTipBuy3)
      .Handler("OnClickTipBuy4", &ShopIapView::OnClickTipBuy4)
      .Handler("OnClickTipCancel1", &ShopIapView::OnClickTipCancel1)
      .Handler("OnClickTipCancel2", &ShopIapView::OnClickTipCancel2)
      .Handler("OnClickTipCancel3", &ShopIapView::OnClickTipCancel3)
      .Handler("OnClickTipCancel4", &ShopIapView::OnClickTipCancel4)
      .Handler("OnClickBugShow", &ShopIapView::OnClickBugShow)
      .Handler("OnClickBugSend", &ShopIapView::OnClickBugSend)
      .Handler("OnClickBugHide", &ShopIapView::OnClickBugHide);
});

void SetShown(const eng::Ref<eng::Node>& ref, bool shown) {
  if (eng::Node* node = ref.Get()) node->SetActive(shown);
}

bool IsShown(const eng::Ref<eng::Node>& ref) {
  const eng::Node* node = ref.Get();
  return node && node->ActiveSelf();
}

// Page indices start at 0 and ticket ids at 1, so index 2 becomes id 3; the four ids have to stay
// consecutive.
GoodId TicketId(int index) { return static_cast<GoodId>(index + 1); }
}  // namespace

void ShopIapView::Start() {
  canMove = true;
  Refresh();
  SetShown(bugLayer, false);
  if (eng::TextInput* input = inputText.Get())
    input->characterLimit = static_cast<int>(ShopRules::kFeedbackMaxChars);
  SetContentHeight(kListHeight);
}

void ShopIapView::Refresh() {
  StorageManager* storage = StorageManager::Instance();
  // Without storage the page falls back to the ads-on look.
  const bool ticketRuns = storage && storage->GetNoAdLeftTime() > 0;
  SetShown(adOpen, !ticketRuns);
  SetShown(adClose, ticketRuns);
  hideAllBuyLayer();
  // Hidden for as long as the first ticket is the tutorial's free one.
  SetShown(tenMinNum, !GuideManager::Instance()->needGuideTicket());
}

void ShopIapView::Update(float /*dt*/) {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  const int32_t left = storage->GetNoAdLeftTime();
  // Text is set only when the value changes; shownLeft_ starts at -1, so a first reading of 0 is
  // drawn too.
  if (left != shownLeft_) {
    shownLeft_ = left;
    if (eng::Text* t = ticketText.Get()) t->SetText(ShopRules::TicketCountdown(left < 0 ? 0 : left));
  }
  // Catches the ticket running out while the page is open. Refresh hides adClose, which keeps this
  // from repeating every frame; it also closes any open confirmation layer.
  if (left <= 0 && IsShown(adClose)) Refresh();
  // The countdown moves on with the clock's next second, asleep window or not.
  if (eng::Scene* scene = GetNode()->GetScene(); scene && left > 0)
    scene->WakeWithin(TimeManager::UntilNextSecond());
}

void ShopIapView::hideAllBuyLayer() {
  for (const auto& layer : buyLayers) SetShown(layer, false);
}

void ShopIapView::ShowBuyLayer(int index) {
  // Closing the others first keeps at most one confirmation open; an index past the list then
  // leaves none.
  hideAllBuyLayer();
  if (index < static_cast<int>(buyLayers.size())) SetShown(buyLayers[static_cast<size_t>(index)], true);
}

void ShopIapView::HideBuyLayer(int index) {
  if (index < static_cast<int>(buyLayers.size())) SetShown(buyLayers[static_cast<size_t>(index)], false);
}

void ShopIapView::OnClickTipShow1() {
  if (GuideManager::Instance()->needGuideTicket()) {
    OnClickTipBuy1();
    return;
  }
  ShowBuyLayer(0);
}

void ShopIapView::OnClickTipBuy1() {
  eng::Log::Info("OnClickTipBuy1");
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  // Asked again here because the layer's own buy button reaches this method without passing
  // through OnClickTipShow1.
  if (GuideManager::Instance()->needGuideTicket()) {
    // The tutorial's gift: no layer, no coins; its last step follows the clip.
    if (UIManager* ui = UIManager::Instance()) ui->HideGuide();
    storage->BuyTicketFree(GoodId::Ticket1);
    HideBuyLayer(0);
    if (eng::AnimationPlayer* anim = m_Animation.Get()) anim->Play(std::string(kTicketClips[0]));
    // Has to follow Play: WaitStop ends as soon as it finds the player idle.
    StartRoutine(WaitStop());
    scrollToTop();
    return;
  }
  BuyPaid(0);
}

void ShopIapView::BuyPaid(int index) {
  StorageManager* storage = StorageManager::Instance();
  // A refused purchase has shown its tip; the layer stays open.
  if (!storage || !storage->BuyTicket(TicketId(index))) return;
  // Runs only after a successful payment. Refresh is not called here; the clip makes the change of
  // look.
  HideBuyLayer(index);
  if (eng::AnimationPlayer* anim = m_Animation.Get())
    anim->Play(std::string(kTicketClips[static_cast<size_t>(index)]));
  if (index > 0) scrollToTop();
}

void ShopIapView::scrollToTop() {
  eng::Node* list = content.Get();
  if (!list) return;
  // The list holds still for 1 second, then glides for 0.3, so it arrives 1.3 seconds after the
  // purchase.
  eng::CurrentScene().Tweens().Play(
      list, eng::TweenSpec::Interval(1.0f).Append(eng::TweenSpec::LocalMoveY(list, minDragPosY, 0.3f)));
}

eng::Routine ShopIapView::WaitStop() {
  for (;;) {
    // Yields before the first check, so the clip is never tested in the frame that started it.
    co_await eng::WaitFrame{};
    const eng::AnimationPlayer* anim = m_Animation.Get();
    // A missing player also ends the wait, so the tutorial still reaches its last step.
    if (!anim || !anim->IsPlaying()) break;
  }
  eng::Log::Info("GuideManager.Instance.ShowGuide4");
  ShopLayer* shop = ShopLayer::Inst();
  // With no open shop the guide is given a null target.
  GuideManager::Instance()->ShowGuide4(shop ? shop->GuideObj(2) : nullptr);
}

// ShopLayer asks this when a drag begins and ignores the whole drag if it is true, so a new kind
// of popup on this page has to be counted here.
bool ShopIapView::ModalShown() const {
  if (IsShown(bugLayer)) return true;
  for (const auto& layer : buyLayers)
    if (IsShown(layer)) return true;
  return false;
}

void ShopIapView::OnClickBugShow() {
  eng::Log::Info("OnClickBugShow");
  SetShown(bugLayer, true);
}

void ShopIapView::OnClickBugSend() {
  const eng::TextInput* input = inputText.Get();
  // Applies the same limit as the box's characterLimit once more to what is sent; a missing input
  // counts as empty text.
  const std::string text = ShopRules::Utf8Prefix(input ? input->GetText() : "", ShopRules::kFeedbackMaxChars);
  eng::Log::Info("OnClickBugSend=" + text);
  SetShown(bugLayer, false);
  // The box is already closed by now, so sending nothing simply dismisses it, without a tip or a
  // request.
  if (text.empty()) return;
  NetManager* net = NetManager::Instance();
  if (!net) return;
  // The word back waits for the server: thanks only once it took the text; otherwise the box
  // opens again with the text in it, to be sent again.
  eng::Ref<ShopIapView> self(this);
  // The reply may come after the page is gone, so the callback holds a Ref and looks the page up
  // again. The tip is shown either way; only the reopening needs the page.
  net->Suggest(text, [self](bool accepted) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTip(accepted ? kFeedbackThanks : kFeedbackFailed);
    if (ShopIapView* view = self.Get(); view && !accepted) SetShown(view->bugLayer, true);
  });
}

void ShopIapView::OnClickBugHide() { SetShown(bugLayer, false); }

void ShopIapView::Dump(nlohmann::json& out) const {
  ShopView::Dump(out);
  // Reports what the nodes show, not what storage says, so a look that lags behind the ticket's
  // time is visible in the dump.
  out["look"] = IsShown(adClose) ? "ticket" : "adsOn";
  out["ticketText"] = ticketText ? ticketText->GetText() : "";
  auto& layers = out["buyLayers"] = nlohmann::json::array();
  for (const auto& layer : buyLayers) layers.push_back(IsShown(layer));
  out["tenMinNum"] = IsShown(tenMinNum);
  out["bugLayer"] = IsShown(bugLayer);
}
