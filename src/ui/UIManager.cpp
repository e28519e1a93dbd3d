#include "ui/UIManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Hud.h"
#include "ui/PanelBase.h"
#include "ui/TipLayer.h"

namespace {
const eng::Registrar<UIManager> registrar([](auto& type) {
  type.Field("gameLayer", &UIManager::gameLayer)
      .Field("uiLayer", &UIManager::uiLayer)
      .Field("uiController", &UIManager::uiController)
      .Field("dialogLayer", &UIManager::dialogLayer)
      .Field("maskLayer", &UIManager::maskLayer)
      .Field("tipLayer", &UIManager::tipLayer)
      .Field("popHideList", &UIManager::popHideList)
      .Field("bgImage", &UIManager::bgImage)
      .Field("bgNodeList", &UIManager::bgNodeList)
      .Field("bgPrefab07", &UIManager::bgPrefab07)
      .Field("canvasScaler", &UIManager::canvasScaler)
      .Field("guideMask", &UIManager::guideMask)
      .Field("guideFinger", &UIManager::guideFinger)
      .Field("guideTips", &UIManager::guideTips)
      .Field("shopObj", &UIManager::shopObj);
});

}  // namespace

bool UIManager::IsPadRatio(int width, int height) { return ScreenShape::IsPad(width, height); }

Hud* UIManager::CurrentHud() {
  UIManager* ui = Instance();
  return ui ? ui->uiController.Get() : nullptr;
}

void UIManager::Awake() {
  const eng::ScreenInfo& screen = eng::CurrentScene().Screen();
  const float ratio =
      screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0.0f;
  eng::Log::Info("QADEBUG IsPad ratio=" + eng::ShortNumberText(ratio));
  isPad = IsPadRatio(screen.width, screen.height);
  if (isPad) {
    // A pad fits the whole reference height; phones keep the scene's width match.
    if (eng::CanvasScaler* scaler = canvasScaler.Get()) {
      scaler->enabled = false;
      scaler->match = 1.0f;
      scaler->enabled = true;
      scaler->Apply();
    }
  }
}

// The panel table exists from construction: a panel opened before this first frame (by a
// start-up hook) must not be forgotten here.
void UIManager::Start() { FitBg(); }

// Only a change of the window's shape refits the background; an unchanged frame does nothing.
void UIManager::Update(float /*dt*/) {
  if (const eng::Node* layer = gameLayer.Get(); layer && layer->RectSize() != fittedFor_) FitBg();
}

void UIManager::Init() {
  const int bgId = eng::Prefs::GetInt(CUR_BG_ID, 1);
  curBgId = bgId;
  ShowBg(bgId);
  // The remembered picture may lag the record (a choice left by a path that did not
  // refresh, a record changed elsewhere): the record decides what the player sees.
  RefreshBg();
  if (eng::Node* mask = maskLayer.Get()) mask->SetActive(false);
}

bool UIManager::IsMaskShown() const {
  const eng::Node* mask = maskLayer.Get();
  return mask && mask->ActiveSelf();
}

void UIManager::UpdateMask() {
  const bool anyOpen = !panelDict.empty();
  if (eng::Node* mask = maskLayer.Get()) mask->SetActive(anyOpen);
  for (auto& ref : popHideList)
    if (eng::Node* n = ref.Get()) n->SetActive(!anyOpen);
}

void UIManager::DropDeadPanels() {
  const size_t before = panelDict.size();
  std::erase_if(panelDict,
                [](const auto& entry) { return !entry.second.Get() || entry.second->IsDestroying(); });
  if (panelDict.size() != before) {
    UpdateMask();
    OpenNextNotice();
  }
}

bool UIManager::NoticeOpen() const {
  for (const auto& [key, ref] : panelDict)
    if (const PanelBase* panel = ref.Get(); panel && panel->IsOpen() && panel->IsNotice()) return true;
  return false;
}

void UIManager::OpenNextNotice() {
  if (noticeQueue_.empty() || NoticeOpen()) return;
  WaitingNotice next = std::move(noticeQueue_.front());
  noticeQueue_.erase(noticeQueue_.begin());
  OpenPanel(next.skinPath, next.args);
}

PanelBase* UIManager::GetPanel(const std::string& key) const {
  auto it = panelDict.find(key);
  if (it == panelDict.end()) return nullptr;
  PanelBase* panel = it->second.Get();
  return panel && !panel->IsDestroying() ? panel : nullptr;
}

PanelBase* UIManager::TopPanel() const {
  PanelBase* top = nullptr;
  int topIndex = -1;
  for (const auto& [key, ref] : panelDict) {
    PanelBase* panel = ref.Get();
    if (!panel || !panel->IsOpen()) continue;
    const int index = panel->GetNode()->SiblingIndex();
    if (index > topIndex) {
      top = panel;
      topIndex = index;
    }
  }
  return top;
}

void UIManager::OpenPanel(const std::string& skinPath, const std::vector<std::any>& args) {
  DropDeadPanels();
  if (panelDict.contains(skinPath)) return;
  std::string error;
  std::unique_ptr<eng::Node> tree = eng::LoadTemplate(skinPath, &error);
  if (!tree) {
    if (!error.empty()) eng::Log::Error(error);
    eng::Log::Error("panelMgr.OpenPanel fail, skin is null,skinPath = " + skinPath);
    return;
  }
  // Checked before the copy enters the scene, so none of its hooks runs and nothing is left.
  if (!tree->GetComponent<PanelBase>()) {
    eng::Log::Error("panelMgr.OpenPanel fail, no PanelBase at the root of the template,skinPath = " +
                    skinPath);
    return;
  }
  // Notices over each other hide each other's words and buttons: this one waits its turn.
  if (tree->GetComponent<PanelBase>()->IsNotice() && NoticeOpen()) {
    const bool waiting = std::any_of(noticeQueue_.begin(), noticeQueue_.end(),
                                     [&](const WaitingNotice& n) { return n.skinPath == skinPath; });
    if (!waiting) noticeQueue_.push_back({skinPath, args});
    eng::Log::Info("QADEBUG UIManager OpenPanel " + skinPath + " waits for the notice shown");
    return;
  }
  eng::Node* parent = dialogLayer.Get();
  if (!parent) parent = eng::CurrentScene().Root();
  // Under the dialog layer with the template's own local layout; the creation hooks run now.
  eng::Node* node = parent->AddChild(std::move(tree));
  PanelBase* panel = node->GetComponent<PanelBase>();
  if (!panel) return;  // its own creation hook removed it
  panel->Init(args);
  panel->skinPathBase = skinPath;
  panel->inTable_ = true;
  panel->openedFrame_ = eng::CurrentScene().GetClock().frameCount;
  panelDict[panel->PanelName()] = panel;
  panelDict[skinPath] = panel;
  panel->OnShowing();
  panel->OnShowed();
  UpdateMask();
}

void UIManager::ClosePanel(const std::string& name) {
  auto it = panelDict.find(name);
  if (it == panelDict.end()) return;
  PanelBase* panel = it->second.Get();
  if (!panel || !panel->IsOpen()) {
    DropDeadPanels();
    return;
  }
  // A target of the finger lifted out of this panel would outlive it above the guide mask,
  // and the mask would then keep every tap from the game: it goes back first, to go with it.
  if (const eng::Node* from = guideRecParent.Get())
    for (; from; from = from->Parent())
      if (from == panel->GetNode()) {
        HideGuide();
        break;
      }
  panel->OnClosing();
  // Both keys go, whichever of them the caller named.
  std::erase_if(panelDict, [panel](const auto& entry) { return entry.second.Get() == panel; });
  panel->inTable_ = false;
  panel->OnClosed();
  if (eng::Scene* scene = panel->GetNode()->GetScene()) scene->Destroy(panel->GetNode());
  if (panelDict.empty()) UpdateMask();
  if (panel->IsNotice()) OpenNextNotice();
}

void UIManager::ShowTip(const std::string& str) {
  eng::Log::Info("QADEBUG UIManager ShowTip " + str);
  MakeTip(str, false);
}

void UIManager::ShowLastingTip(const std::string& str) {
  eng::Log::Info("QADEBUG UIManager ShowLastingTip " + str);
  HideLastingTip();
  eng::Node* tip = MakeTip(str, true);
  lastingTip_ = tip;
  // Two lines, high above the board, so it stays readable without hiding the play.
  if (tip) {
    tip->size = {tip->size.x * 1.2f, tip->size.y * 1.6f};
    tip->localPosition.y = kLastingTipY;
  }
}

void UIManager::HideLastingTip() {
  if (eng::Node* tip = lastingTip_.Get())
    if (eng::Scene* scene = tip->GetScene()) scene->Destroy(tip);
  lastingTip_.Reset();
}

eng::Node* UIManager::MakeTip(const std::string& str, bool stays) {
  eng::Node* parent = tipLayer.Get();
  if (!parent) parent = eng::CurrentScene().Root();
  eng::Node* tipNode = eng::Instantiate(TIP_PREFAB, parent);
  TipLayer* tip = tipNode ? tipNode->GetComponent<TipLayer>() : nullptr;
  if (!tip) {
    if (tipNode) eng::CurrentScene().Destroy(tipNode);
    eng::Log::Error(std::string("UIManager ShowTip: ") +
                    (tipNode ? "no TipLayer at the root of " : "no template ") + TIP_PREFAB);
    return nullptr;
  }
  tip->stays = stays;
  if (eng::Text* text = tip->tip.Get()) text->SetText(str);
  return tipNode;
}

void UIManager::Dump(nlohmann::json& out) const {
  out["isPad"] = isPad;
  out["curBgId"] = curBgId;
  out["mask"] = IsMaskShown();
  auto& panels = out["panels"] = nlohmann::json::array();
  for (const auto& [key, panel] : panelDict) panels.push_back(key);
  const eng::Node* target = guideRecObj.Get();
  out["guideTarget"] = target ? nlohmann::json(target->Name()) : nlohmann::json(nullptr);
  DumpGuideTip(out);
}
