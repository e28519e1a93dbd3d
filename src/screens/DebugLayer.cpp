/*
 * Connects the debug panel's buttons to the game, the stored record and the UI. Typed input passes
 * through InputText and ParseWholeNumber, and a handler that gets no usable number shows a tip and
 * changes nothing. The wiping handlers change the record first, then refresh what is drawn from
 * the running game, then close the panel. Each manager is tested for null before use, so a missing
 * one skips only its own step.
 */
#include "screens/DebugLayer.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "puzzle/GameManager.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<DebugLayer> registrar([](auto& type) {
  type.Field("inputCpt", &DebugLayer::inputCpt)
      .Field("levelTip", &DebugLayer::levelTip)
      .Handler("ClickToLevel", &DebugLayer::ClickToLevel)
      .Handler("ClickSetCoin", &DebugLayer::ClickSetCoin)
      .Handler("ClickNextLevel", &DebugLayer::ClickNextLevel)
      .Handler("ClickClose", &DebugLayer::ClickClose)
      .Handler("OnClickClearElement", &DebugLayer::OnClickClearElement)
      .Handler("OnClickClearBg", &DebugLayer::OnClickClearBg)
      .Handler("OnClickAll", &DebugLayer::OnClickAll)
      .Handler("OnClickClose", &DebugLayer::OnClickClose);
});

constexpr const char* kWinPanel = "Prefabs/ui/Clear";
constexpr const char* kWrongLevelTip = "关卡id错误";
constexpr const char* kAskLevelTip = "请输入关卡id";
constexpr const char* kAskCoinTip = "请输入金币数量";

void Tip(const std::string& text) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowTip(text);
}

// Plain comparisons do not depend on the locale and are defined for negative char values, such as
// bytes of UTF-8 text, where std::isspace is not.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// Gives nullopt unless the whole trimmed text is one number: " +12 " gives 12, while "12a", "1 2"
// and an empty text give nothing.
std::optional<int> DebugLayer::ParseWholeNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but not a plus.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // With the plus removed, "+-5" would otherwise be read as -5.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ec catches text without digits and values out of range, such as 2147483648; ptr short of the
  // end catches trailing characters.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

// Without an input field the text is empty, which the callers then treat like any other text that
// is not a number.
std::string DebugLayer::InputText() const {
  const eng::TextInput* input = inputCpt.Get();
  return input ? input->GetText() : std::string();
}

void DebugLayer::Start() {
  const GameManager* game = GameManager::Instance();
  if (eng::Text* tip = levelTip.Get())
    tip->SetText("一共" + std::to_string(game ? game->GetMaxLevel() : 0) + "关");
}

void DebugLayer::ClickToLevel() {
  const std::string text = InputText();
  eng::Log::Info("QADEBUG ClickToLevel" + text);
  const std::optional<int> level = ParseWholeNumber(text);
  if (!level) {
    Tip(kAskLevelTip);
    eng::Log::Info(std::string("QADEBUG ") + kAskLevelTip);
    return;
  }
  GameManager* game = GameManager::Instance();
  // A refused level leaves the panel open, so another id can be typed.
  if (!game || !game->HasLevel(*level)) {
    Tip(kWrongLevelTip);
    return;
  }
  game->ChangeToLevel(*level);
  Close();
}

void DebugLayer::ClickSetCoin() {
  const std::optional<int> coins = ParseWholeNumber(InputText());
  if (!coins) {
    Tip(kAskCoinTip);
    return;
  }
  if (StorageManager* storage = StorageManager::Instance()) storage->SetCoin(*coins);
}

// Leaves the board itself alone: it only swaps this panel for the one at kWinPanel.
void DebugLayer::ClickNextLevel() {
  Close();
  if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kWinPanel, {});
}

void DebugLayer::OnClickClearElement() {
  if (StorageManager* storage = StorageManager::Instance()) storage->ClearElement();
  if (GameManager* game = GameManager::Instance()) game->UpdateGlassImage();
  Close();
}

void DebugLayer::OnClickClearBg() {
  if (StorageManager* storage = StorageManager::Instance()) storage->ClearBg();
  if (UIManager* ui = UIManager::Instance()) ui->RefreshBg();
  Close();
}

void DebugLayer::OnClickAll() {
  if (StorageManager* storage = StorageManager::Instance()) {
    storage->InitPlayData();
    // Saved before the event goes out, so listeners run when the fresh record is already in place.
    storage->Save();
    // The fresh record has no coins: the counters follow, as after any other coin change.
    EventManager::TriggerEvent(EventEnum::CoinChange);
  }
  if (GameManager* game = GameManager::Instance()) game->ClearAll();
  if (UIManager* ui = UIManager::Instance()) ui->RefreshBg();
  Close();
}

// Adds to what the base panel wrote; "levelTip" is left out when there is no text component, while
// "input" is written even when empty.
void DebugLayer::Dump(nlohmann::json& out) const {
  PanelBase::Dump(out);
  out["input"] = InputText();
  if (const eng::Text* tip = levelTip.Get()) out["levelTip"] = tip->GetText();
}
