#include "startup/LayerWiring.h"

#include <string>
#include <string_view>

#include "net/NetManager.h"
#include "services/AdManager.h"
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

  AdManager::Outward().showTip = ShowTip;

  PanelBase::CloseRequest() = [](const std::string& name) {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePanel(name);
  };
}
