#pragma once
#include <array>
#include <string_view>

#include "engine/anim/Routine.h"
#include "shop/ShopView.h"

namespace eng {
class AnimationPlayer;
class Node;
class Text;
class TextInput;
}  // namespace eng

// The ticket page: four no-ad tickets for coins, each behind its own confirmation layer, the
// countdown of the running ticket, and the feedback box. During the ticket tutorial the
// 10-minute ticket is free and leads on to the tutorial's last step.
class ShopIapView : public ShopView {
 public:
  // The tip shown when feedback has been sent.
  static constexpr const char* kFeedbackThanks = "Thanks! We got your message.";
  static constexpr const char* kFeedbackFailed = "Could not send it. Please try again.";
  static constexpr int kTicketCount = 4;
  static constexpr float kListHeight = 1500.0f;
  // The clip each ticket plays after its purchase: from the ads-on look to the ticket look.
  static constexpr std::array<std::string_view, kTicketCount> kTicketClips = {
      "shoplayer_ads10_open_to_close", "shoplayer_ads20_open_to_close", "shoplayer_ads30_open_to_close",
      "shoplayer_ads40_open_to_close"};

  ENG_COMPONENT("ShopIapView")
  void Start() override;
  // The ticket countdown; it takes the place of the touch check, so only the start of a
  // drag stops a fling on this page.
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;
  // A ticket's confirmation or the feedback box is open.
  bool ModalShown() const override;

  void Refresh();
  void hideAllBuyLayer();
  void scrollToTop();

  void OnClickTipShow1();
  void OnClickTipShow2() { ShowBuyLayer(1); }
  void OnClickTipShow3() { ShowBuyLayer(2); }
  void OnClickTipShow4() { ShowBuyLayer(3); }
  void OnClickTipBuy1();
  void OnClickTipBuy2() { BuyPaid(1); }
  void OnClickTipBuy3() { BuyPaid(2); }
  void OnClickTipBuy4() { BuyPaid(3); }
  void OnClickTipCancel1() { HideBuyLayer(0); }
  void OnClickTipCancel2() { HideBuyLayer(1); }
  void OnClickTipCancel3() { HideBuyLayer(2); }
  void OnClickTipCancel4() { HideBuyLayer(3); }
  void OnClickBugShow();
  void OnClickBugSend();
  // Closes the feedback box without sending; the text stays for next time.
  void OnClickBugHide();

  eng::Ref<eng::AnimationPlayer> m_Animation;
  eng::Ref<eng::Node> content;
  eng::Ref<eng::Node> adOpen;
  eng::Ref<eng::Node> adClose;
  std::vector<eng::Ref<eng::Node>> buyLayers;
  eng::Ref<eng::Node> tenMinNum;
  eng::Ref<eng::Text> ticketText;
  eng::Ref<eng::Node> bugLayer;
  eng::Ref<eng::TextInput> inputText;

 private:
  eng::Routine WaitStop();
  void ShowBuyLayer(int index);
  void HideBuyLayer(int index);
  // A ticket for coins: its layer closes and its clip plays when paid; the first ticket
  // does not scroll the page.
  void BuyPaid(int index);
  int32_t shownLeft_ = -1;
};
