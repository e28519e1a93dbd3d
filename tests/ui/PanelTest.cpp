// Opening and closing panels: the hooks in their order, the two-key table, the mask and the
// hide list, bad templates, taps on a closing panel and the back key.
#include <algorithm>

#include "UiEnv.h"
#include "engine/input/Keys.h"
#include "engine/ui/Button.h"
#include "ui/PanelBackKey.h"

namespace ui_test {
namespace {

using Strings = std::vector<std::string>;

// Adds one watched node to the running scene and gives the tests an empty hook record. A test then
// compares three views of the same panel: the hooks it noted, its keys in panelDict, and the nodes
// under the dialog layer. Hooks and keys change inside the open or close call, while the node
// itself goes in the following frame, so checks stand on both sides of a Frame().
class PanelTest : public UiEnv {
 protected:
  void SetUp() override {
    UiEnv::SetUp();
    Start();
    // Stands for what a panel covers on the HUD.
    hidden = ui->uiLayer->CreateChild("hiddenUnderPanels");
    ui->popHideList = {hidden};
    Hooks().clear();
  }
  eng::Node* hidden = nullptr;
};

TEST_F(PanelTest, OpeningRunsTheHooksInOrderWithTheFirstFrameHookOnTheNextFrame) {
  ui->OpenPanel(kPanel, {std::any(7)});
  EXPECT_EQ(Hooks(),
            (Strings{"TestPanel.Awake", "TestPanel.Init", "TestPanel.OnShowing", "TestPanel.OnShowed"}));
  // Start is the one opening hook that waits for a frame; the four before it have already run when
  // OpenPanel returns.
  Frame();
  EXPECT_EQ(Hooks().back(), "TestPanel.Start");

  PanelBase* panel = ui->GetPanel(kPanel);
  ASSERT_NE(panel, nullptr);
  // The expected keys stand in byte order: 'P' of the path comes before 'T' of TestPanel, but
  // after 'O' of OtherPanel, which is why the mask test lists the class name first.
  EXPECT_EQ(Keys(), (Strings{kPanel, "TestPanel"})) << "its path and its class name, nothing else";
  EXPECT_EQ(ui->GetPanel("TestPanel"), panel);
  EXPECT_EQ(panel->skinPathBase, kPanel);
  ASSERT_EQ(panel->args.size(), 1u);
  EXPECT_EQ(std::any_cast<int>(panel->args[0]), 7);
  EXPECT_EQ(panel->GetNode()->Parent(), Dialogs());
  EXPECT_TRUE(ui->IsMaskShown());
  EXPECT_FALSE(hidden->ActiveSelf());

  Hooks().clear();
  ui->ClosePanel("TestPanel");
  EXPECT_EQ(Hooks(), (Strings{"TestPanel.OnClosing", "TestPanel.OnClosed"}));
  // Destruction is left to this frame, so the child count is read only after it.
  Frame();
  EXPECT_EQ(Hooks().back(), "TestPanel.OnDestroy");
  EXPECT_TRUE(ui->panelDict.empty());
  EXPECT_EQ(Dialogs()->ChildCount(), 0u);
  EXPECT_FALSE(ui->IsMaskShown());
  EXPECT_TRUE(hidden->ActiveSelf());
}

TEST_F(PanelTest, OpeningAnOpenPanelAgainDoesNothing) {
  ui->OpenPanel(kPanel);
  Frame();
  Hooks().clear();
  ui->OpenPanel(kPanel);
  Frame();
  EXPECT_TRUE(Hooks().empty());
  EXPECT_EQ(Dialogs()->ChildCount(), 1u);
  EXPECT_EQ(ui->panelDict.size(), 2u);
}

TEST_F(PanelTest, TheMaskStaysWhileAnyPanelIsOpen) {
  ui->OpenPanel(kPanel);
  ui->OpenPanel(kOther);
  Frame();
  EXPECT_EQ(ui->TopPanel(), ui->GetPanel(kOther));
  // The lower panel goes first: a mask switched off by any close, and not by the last one, would
  // fail here.
  ui->ClosePanel("TestPanel");
  Frame();
  EXPECT_TRUE(ui->IsMaskShown());
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_EQ(Keys(), (Strings{"OtherPanel", kOther}));
  ui->ClosePanel("OtherPanel");
  Frame();
  EXPECT_FALSE(ui->IsMaskShown());
  EXPECT_TRUE(hidden->ActiveSelf());
}

TEST_F(PanelTest, ClosingByEitherKeyRemovesBothAndUnknownNamesDoNothing) {
  ui->OpenPanel(kPanel);
  ui->ClosePanel("NoSuchPanel");
  EXPECT_EQ(ui->panelDict.size(), 2u);
  ui->ClosePanel(kPanel);
  EXPECT_TRUE(ui->panelDict.empty()) << "closing by path must not leave the class-name key behind";
  EXPECT_FALSE(ui->IsMaskShown());
  ui->ClosePanel(kPanel);
  EXPECT_EQ(std::count(Hooks().begin(), Hooks().end(), "TestPanel.OnClosing"), 1);
}

TEST_F(PanelTest, AClosedPanelOpensAgainAsANewCopy) {
  ui->OpenPanel(kPanel);
  eng::Ref<PanelBase> first = ui->GetPanel(kPanel);
  ui->ClosePanel("TestPanel");
  // No frame has run since the close, so the first copy still waits for its destruction while the
  // second is made.
  ui->OpenPanel(kPanel);
  Frame();
  ASSERT_NE(ui->GetPanel(kPanel), nullptr);
  EXPECT_FALSE(first) << "the first copy is destroyed";
  EXPECT_EQ(Dialogs()->ChildCount(), 1u);
}

struct BadTemplate {
  const char* name;
  const char* path;
  // Log text that stands directly before the path; the test joins the two into one string to
  // search for.
  const char* errorPart;
};

class BadTemplateTest : public PanelTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(BadTemplateTest, OpensNothingAndLeavesTheMaskAsItWas) {
  // The pass without a panel has to come first, because nothing closes kOther again. It expects 0
  // keys and no mask; the second expects 2 keys, both of kOther, and the mask still up.
  for (const bool otherOpen : {false, true}) {
    if (otherOpen) ui->OpenPanel(kOther);
    Frame();
    const size_t children = Dialogs()->ChildCount();
    eng::LogCapture log;
    ui->OpenPanel(GetParam().path);
    Frame();
    EXPECT_TRUE(log.ContainsSubstring(std::string(GetParam().errorPart) + GetParam().path));
    EXPECT_EQ(Dialogs()->ChildCount(), children);
    EXPECT_EQ(ui->panelDict.size(), otherOpen ? 2u : 0u);
    EXPECT_EQ(ui->IsMaskShown(), otherOpen);
    EXPECT_EQ(hidden->ActiveSelf(), !otherOpen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, BadTemplateTest,
    ::testing::Values(BadTemplate{"Missing", "Prefabs/test/NoSuchPanel",
                                  "panelMgr.OpenPanel fail, skin is null,skinPath = "},
                      BadTemplate{"WithoutPanelBase", kNoPanelBase,
                                  "no PanelBase at the root of the template,skinPath = "}),
    [](const ::testing::TestParamInfo<BadTemplate>& p) { return std::string(p.param.name); });

TEST_F(PanelTest, TheMaskKeepsTapsFromTheBoardBeneath) {
  ui->OpenPanel(kPanel);
  Frame();
  // The middle of the screen's left edge: off the panel, over the board layer.
  const eng::Vec2 offPanel{10.0f, static_cast<float>(scene->Screen().height) / 2};
  EXPECT_EQ(eng::RaycastTop(*scene, offPanel), ui->maskLayer.Get());
}

TEST_F(PanelTest, ADoubleTapOnAButtonThatClosesThePanelRunsItOnce) {
  ui->OpenPanel(kPanel);
  Frame();
  eng::Node* pay = ui->GetPanel(kPanel)->GetNode()->Find("payBtn");
  ASSERT_NE(pay, nullptr);
  const eng::Vec2 at = ScreenCentre(*pay);
  QueueTap(at);
  // Both taps, four pointer events, are handled before the scene's frame, so the second one
  // arrives while the closing panel's nodes still exist.
  QueueTap(at);
  Frame();
  EXPECT_EQ(TestPanel::paid, 1);
  EXPECT_TRUE(ui->panelDict.empty());
}

TEST_F(PanelTest, AButtonOfAClosedPanelIgnoresATapInTheSameFrame) {
  ui->OpenPanel(kPanel);
  Frame();
  PanelBase* panel = ui->GetPanel(kPanel);
  eng::Button* pay = panel->GetNode()->Find("payBtn")->GetComponent<eng::Button>();
  ui->ClosePanel("TestPanel");
  // Click is called directly, past the hit test, so the button itself has to refuse. A Frame()
  // before it would destroy the button and leave `pay` dangling.
  pay->Click();
  EXPECT_EQ(TestPanel::paid, 0);
}

TEST_F(PanelTest, TheBackKeyClosesTheTopPanelOnlyWhenItHasACloseButton) {
  for (const char* key : {"escape", "ac back"}) {
    ui->OpenPanel(kPanel);
    ui->OpenPanel(kOther);
    Frame();
    eng::Keys::Press(key);
    Frame();
    eng::Keys::EndFrame();
    EXPECT_EQ(Keys(), (Strings{kPanel, "TestPanel"})) << key << " closes the panel on top";
    EXPECT_EQ(std::count(Hooks().begin(), Hooks().end(), "OtherPanel.OnClickClose"), 1)
        << "through OnClickClose";
    eng::Keys::Press(key);
    Frame();
    eng::Keys::EndFrame();
    EXPECT_TRUE(ui->panelDict.empty());
    // Without this the second key would count the first key's OnClickClose too and find 2.
    Hooks().clear();
  }

  ui->OpenPanel(kPanel);
  ui->OpenPanel(kNoClose);
  Frame();
  EXPECT_FALSE(PanelBackKey::HasCloseButton(*ui->GetPanel(kNoClose)));
  eng::Keys::Press("escape");
  Frame();
  eng::Keys::EndFrame();
  // Two panels with two keys each make 4: kPanel has a close button, yet stays because it is not
  // on top.
  EXPECT_EQ(ui->panelDict.size(), 4u)
      << "a panel without a close button ignores the key, and hides those beneath";
}

}  // namespace
}  // namespace ui_test
