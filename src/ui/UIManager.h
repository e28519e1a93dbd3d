#pragma once
#include <any>
#include <map>
#include <string>
#include <vector>

#include "app/ScreenShape.h"
#include "app/Singleton.h"
#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace eng {
class Image;
class CanvasScaler;
class Node;
}  // namespace eng

class Hud;
class PanelBase;

// The screen manager: the layers, the phone-or-pad decision, the background picture, panels
// opened by path, short tips and the tutorial's pointing finger. Placed in the main scene,
// whose layers it refers to.
//
// An open panel is entered in panelDict twice: under its class name (PanelBase::PanelName)
// and under the path it was opened with. The table holds nothing else.
class UIManager : public Singleton<UIManager> {
 public:
  ENG_COMPONENT("UIManager")
  static constexpr const char* CUR_BG_ID = "cur_bg_id";
  static constexpr const char* TIP_PREFAB = "Prefabs/ui/TipLayer";
  // Where a lasting tip sits: above the board, below the HUD's top row.
  static constexpr float kLastingTipY = 420.0f;
  static constexpr const char* BG_PICTURE = "UIpicture/game_bg_";
  // Height ÷ width at or below this is a pad-shaped screen.
  static constexpr float kPadRatio = ScreenShape::kPadRatio;
  // The id whose background is the animated object instead of a picture.
  static constexpr int kAnimatedBgId = 7;
  // One way of the finger's back-and-forth, in seconds.
  static constexpr float kFingerMoveSeconds = 0.8f;
  // The finger's natural scale on both axes.
  static constexpr float kFingerScale = 100.0f;
  // How far from the target's centre towards its edge the fingertip starts (0 … 1).
  static constexpr float kFingerInside = 0.5f;
  // A tutorial balloon's tail is its child of this name: a triangle pointing along its own up
  // axis from its pivot, which sits on the balloon's edge.
  static constexpr const char* kTipTailName = "tail";
  // How far from the balloon's corners the tail stays (the corners are rounded).
  static constexpr float kTipTailCornerGap = 40.0f;

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  void Init();
  void RefreshBg();
  void OpenPanel(const std::string& skinPath, const std::vector<std::any>& args = {});
  void ClosePanel(const std::string& name);
  void ShowTip(const std::string& str);
  // A tip that stays until HideLastingTip (one at a time; a new text replaces the old).
  void ShowLastingTip(const std::string& str);
  void HideLastingTip();
  void ShowGuide(eng::Node* guideObj, eng::Vec3 start, eng::Vec3 end, float rot, float scale, int tipIndex);
  void HideGuide();

  // The open panel entered under this key (class name or path); nullptr when none.
  PanelBase* GetPanel(const std::string& key) const;
  // The open panel drawn on top of the others; nullptr when none is open.
  PanelBase* TopPanel() const;
  bool IsMaskShown() const;

  // Whether a screen of this size counts as pad-shaped.
  static bool IsPadRatio(int width, int height);
  // The HUD the screen manager holds; none before the scene has one.
  static Hud* CurrentHud();

  // Set in the scene.
  eng::Ref<eng::Node> gameLayer;
  eng::Ref<eng::Node> uiLayer;
  // The HUD; the puzzle and the effects reach it through this typed reference.
  eng::Ref<Hud> uiController;
  eng::Ref<eng::Node> dialogLayer;
  eng::Ref<eng::Node> maskLayer;
  eng::Ref<eng::Node> tipLayer;
  std::vector<eng::Ref<eng::Node>> popHideList;
  eng::Ref<eng::Image> bgImage;
  std::vector<eng::Ref<eng::Node>> bgNodeList;
  eng::Ref<eng::Node> bgPrefab07;
  eng::Ref<eng::CanvasScaler> canvasScaler;
  eng::Ref<eng::Node> guideMask;
  eng::Ref<eng::Node> guideFinger;
  std::vector<eng::Ref<eng::Node>> guideTips;
  eng::Ref<eng::Node> shopObj;

  // Run-time state.
  bool isPad = false;
  int curBgId = -999;
  std::map<std::string, eng::Ref<PanelBase>, std::less<>> panelDict;
  eng::Ref<eng::Node> guideRecObj;
  eng::Ref<eng::Node> guideRecParent;
  eng::TweenHandle tweenAnim;

 private:
  // Shows background bgId: the animated object for kAnimatedBgId, else its picture.
  void ShowBg(int bgId);
  // Scales the background and its decorations so that they cover the board layer.
  void FitBg();
  void UpdateMask();
  // A copy of the tip template under the tip layer showing `str`; none without a template.
  eng::Node* MakeTip(const std::string& str, bool stays);
  // Whether the finger, put at this local position, lies between the screen's sides.
  static bool FingerOnScreen(eng::Node* finger, eng::Vec3 at);
  // Shows the tutorial balloon of this index (none for -1) next to the finger's target;
  // `finger` is the screen area the finger swings over.
  void PlaceGuideTip(eng::Node* guideObj, int tipIndex, eng::Rect finger);
  // Puts the balloon's tail on its edge nearest the target and turns it towards the target.
  static void AimGuideTipTail(eng::Node& tip, const eng::Rect& target);
  // The shown balloon and where its tail points, in screen pixels, for the automation dump.
  void DumpGuideTip(nlohmann::json& out) const;
  // Takes out entries whose panel is gone without being closed.
  void DropDeadPanels();
  bool NoticeOpen() const;
  // Opens the first waiting notice once no notice is open.
  void OpenNextNotice();
  struct WaitingNotice {
    std::string skinPath;
    std::vector<std::any> args;
  };
  std::vector<WaitingNotice> noticeQueue_;
  eng::Ref<eng::Node> lastingTip_;

  // The picture the scene gave the background, shown when a chosen one is missing.
  std::string scenePicture_;
  bool scenePictureKept_ = false;
  eng::Vec2 fittedFor_{-1.0f, -1.0f};
  // Where the lifted target sat before, restored exactly when it goes back.
  struct SavedPlace {
    int siblingIndex = 0;
    eng::Vec3 localPosition{};
    eng::Vec2 size{};
    eng::Vec2 anchorMin{};
    eng::Vec2 anchorMax{};
    eng::Vec3 localScale{};
    float rotation = 0.0f;
    // Its position and size just after the lift: a shift made while it was lifted (the notch
    // height arriving for a fitted button) is carried back with it.
    eng::Vec3 liftedPosition{};
    eng::Vec2 liftedSize{};
  } guideRecPlace_;
};
