#include "ui/UIManager.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UiLayer.h"
#include "storage/StorageManager.h"
#include "ui/TipLayer.h"


namespace {
const bool registered = [] {
  eng::Registry::Get()
      .Register<UIManager>("UIManager")
      .Field("gameLayer", &UIManager::gameLayer)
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
  return true;
}();

std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

bool UIManager::IsPadRatio(int width, int height) {
  if (width <= 0) return false;
  return static_cast<float>(height) / static_cast<float>(width) <= kPadRatio;
}

void UIManager::Awake() {
  const eng::ScreenInfo& screen = eng::CurrentScene().Screen();
  const float ratio = screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0.0f;
  eng::Log::Info("QADEBUG IsPad ratio=" + FloatText(ratio));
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

void UIManager::Start() {
  panelDict.clear();
  eng::Node* layer = gameLayer.Get();
  eng::Image* bg = bgImage.Get();
  if (!layer || !bg || bg->GetNode()->RectSize().x <= 0) return;
  const float s = layer->RectSize().x / bg->GetNode()->RectSize().x;
  bg->GetNode()->localScale = {s, s, s};
  for (auto& ref : bgNodeList)
    if (eng::Node* n = ref.Get()) n->localScale = {s, s, s};
}

void UIManager::Init() {
  const int bgId = eng::Prefs::GetInt(CUR_BG_ID, 1);
  curBgId = bgId;
  ShowBg(bgId);
  if (eng::Node* mask = maskLayer.Get()) mask->SetActive(false);
}

void UIManager::RefreshBg() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  const int id = storage->GetCurBg();
  if (id == curBgId) return;
  curBgId = id;
  eng::Prefs::SetInt(CUR_BG_ID, id);
  ShowBg(id);
}

void UIManager::ShowBg(int bgId) {
  const std::string text = (bgId <= 9 ? "0" : "") + std::to_string(bgId);
  if (bgId == 7) {
    if (eng::Node* special = bgPrefab07.Get()) special->SetActive(true);
    return;
  }
  if (eng::Node* special = bgPrefab07.Get()) special->SetActive(false);
  eng::Image* bg = bgImage.Get();
  if (!bg) return;
  if (!scenePictureKept_) {
    scenePicture_ = bg->Picture();
    scenePictureKept_ = true;
  }
  const std::string path = "UIpicture/game_bg_" + text;
  bg->SetPicture(eng::Resources::FindFile(path, {".png"}).empty() ? scenePicture_ : path);
}

void UIManager::UpdateMask() {
  const bool anyOpen = !panelDict.empty();
  if (eng::Node* mask = maskLayer.Get()) mask->SetActive(anyOpen);
  for (auto& ref : popHideList)
    if (eng::Node* n = ref.Get()) n->SetActive(!anyOpen);
}

void UIManager::OpenPanel(const std::string& skinPath, const std::vector<std::any>& /*args*/) {
  if (panelDict.contains(skinPath)) return;
  eng::Node* panel = eng::Instantiate(skinPath, dialogLayer.Get());
  if (!panel) {
    eng::Log::Error("panelMgr.OpenPanel fail, skin is null,skinPath = " + skinPath);
    return;
  }
  panelDict[skinPath] = panel;
  UpdateMask();
}

void UIManager::ClosePanel(const std::string& name) {
  auto it = panelDict.find(name);
  if (it == panelDict.end()) return;
  eng::Node* panel = it->second.Get();
  std::erase_if(panelDict, [panel](const auto& entry) { return entry.second.Get() == panel; });
  if (panel)
    if (eng::Scene* scene = panel->GetScene()) scene->Destroy(panel);
  UpdateMask();
}

void UIManager::ShowTip(const std::string& str) {
  eng::Log::Info("QADEBUG UIManager ShowTip " + str);
  eng::Node* parent = tipLayer.Get();
  if (!parent) parent = eng::CurrentScene().Root();
  eng::Node* tipNode = eng::Instantiate("Prefabs/ui/TipLayer", parent);
  TipLayer* tip = tipNode ? tipNode->GetComponent<TipLayer>() : nullptr;
  if (!tip) {
    // Without the tip template a plain text still tells the player.
    if (tipNode) eng::CurrentScene().Destroy(tipNode);
    tipNode = parent->CreateChild("TipLayer");
    tipNode->size = {600, 80};
    auto* text = tipNode->AddComponent<eng::Text>();
    text->size = 36;
    tip = tipNode->AddComponent<TipLayer>();
    tip->tip = text;
  }
  if (eng::Text* text = tip->tip.Get()) text->SetText(str);
}

void UIManager::Dump(nlohmann::json& out) const {
  out["isPad"] = isPad;
  out["curBgId"] = curBgId;
  auto& panels = out["panels"] = nlohmann::json::array();
  for (auto& [key, node] : panelDict) panels.push_back(key);
}
