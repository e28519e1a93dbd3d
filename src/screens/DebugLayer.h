#pragma once
#include <optional>
#include <string_view>

#include "engine/scene/Object.h"
#include "ui/PanelBase.h"

namespace eng {
class Text;
class TextInput;
}  // namespace eng

// Testers' tools, shown only in debug builds: jump to a level, set the coins, win at once,
// wipe the cup skins, the backgrounds or the whole record.
class DebugLayer : public PanelBase {
 public:
  static constexpr const char* skinPath = "Prefabs/ui/DebugLayer";

  ENG_COMPONENT("DebugLayer")
  void Start() override;
  void Dump(nlohmann::json& out) const override;

  void ClickToLevel();
  void ClickSetCoin();
  void ClickNextLevel();
  void ClickClose() { Close(); }
  // The close button's handler, so the back key finds it too.
  void OnClickClose() override { ClickClose(); }
  void OnClickClearElement();
  void OnClickClearBg();
  void OnClickAll();

  // A decimal whole number within 32 bits, with an optional sign and blanks around it.
  static std::optional<int> ParseWholeNumber(std::string_view text);

  eng::Ref<eng::TextInput> inputCpt;
  eng::Ref<eng::Text> levelTip;

 private:
  std::string InputText() const;
};
