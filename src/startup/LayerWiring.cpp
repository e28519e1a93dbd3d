#include "startup/LayerWiring.h"

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "net/NetManager.h"
#include "puzzle/Glass.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "services/PlatformUtil.h"
#include "storage/StorageManager.h"
#include "ui/PanelBase.h"
#include "ui/UIManager.h"

namespace {

const char* const kChangeAccountPanel = "Prefabs/ui/ChangeAcountLayer";

void ShowTip(std::string_view text) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowTip(std::string(text));
}

// Before any scene: managers that a tool or a test brings up without the start-up object
// reach the layers above them just as in the game.
const bool wired = [] {
  WireLayers();
  return true;
}();

}  // namespace

void WireLayers() {
  StorageManager::Links& storage = StorageManager::Outward();
  storage.showTip = ShowTip;
  storage.openAccountChangeNotice = [] {
    if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kChangeAccountPanel);
  };
  storage.refreshBackground = [] {
    if (UIManager* ui = UIManager::Instance()) ui->RefreshBg();
  };
  storage.deviceUuid = [] {
    PlatformUtil* platform = PlatformUtil::Instance();
    return platform ? platform->GetUUID() : std::string();
  };
  storage.uploadRecord = [] {
    if (NetManager* net = NetManager::Instance()) net->UploadPlayerData();
  };
  storage.showSaveProblem = [](std::string_view text) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowLastingTip(std::string(text));
  };
  storage.hideSaveProblem = [] {
    if (UIManager* ui = UIManager::Instance()) ui->HideLastingTip();
  };

  AdManager::Outward().showTip = ShowTip;

  // Every button answers a press with the click, through the player's sound volume. A glass
  // answers its own taps: the board sounds a lift, a drop and a refused pour.
  eng::Button::OnAnyPress() = [](const eng::Button& button) {
    if (button.GetNode()->GetComponent<Glass>()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::kClickSound);
  };

  PanelBase::CloseRequest() = [](const std::string& name) {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(name);
  };
}
