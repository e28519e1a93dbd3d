#pragma once
#include <any>
#include <map>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/scene/Object.h"

namespace eng {
class Image;
class CanvasScaler;
class Node;
}  // namespace eng

class UiLayer;

// The screen manager: the layers, the phone-or-pad decision, the background picture, panels
// opened by path and short tips. Placed in the main scene, whose layers it refers to.
class UIManager : public Singleton<UIManager> {
 public:
  static constexpr const char* CUR_BG_ID = "cur_bg_id";
  // Height ÷ width at or below this is a pad-shaped screen.
  static constexpr float kPadRatio = 1.7f;

  void Awake() override;
  void Start() override;
  void Dump(nlohmann::json& out) const override;

  void Init();
  void RefreshBg();
  void OpenPanel(const std::string& skinPath, const std::vector<std::any>& args = {});
  void ClosePanel(const std::string& name);
  void ShowTip(const std::string& str);

  // Whether a screen of this size counts as pad-shaped.
  static bool IsPadRatio(int width, int height);

  // Set in the scene.
  eng::Ref<eng::Node> gameLayer;
  eng::Ref<eng::Node> uiLayer;
  // The HUD; the puzzle and the effects reach it through this typed reference.
  eng::Ref<UiLayer> uiController;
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
  // Each open panel under its path (and, once panels have their class, its class name).
  std::map<std::string, eng::Ref<eng::Node>, std::less<>> panelDict;

 private:
  void ShowBg(int bgId);
  void UpdateMask();
  // The picture the scene gave the background, shown when a chosen one is missing.
  std::string scenePicture_;
  bool scenePictureKept_ = false;
};
