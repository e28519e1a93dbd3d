/*
 * Gives the player the background kGiftBgId as the panel starts and makes it the current one;
 * RefreshBg is called only on closing.
 */
#include "screens/GetBgLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<GetBgLayer> registrar([](auto& type) {
  type.Handler("OnClickClose", &GetBgLayer::OnClickClose);
});
}  // namespace

void GetBgLayer::Start() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  StorageData& data = storage->playerData;
  // Adding only when absent keeps the id from being listed twice if the panel is shown again.
  if (std::find(data.bgList.begin(), data.bgList.end(), kGiftBgId) == data.bgList.end())
    storage->AddBg(kGiftBgId);
  eng::Log::Info("QADEBUG GetBgLayer freeBgId=" + std::to_string(data.freeBgId));
  if (data.curBg != kGiftBgId) {
    data.curBg = kGiftBgId;
    storage->Save();
  }
}

void GetBgLayer::OnClickClose() {
  if (UIManager* ui = UIManager::Instance()) ui->RefreshBg();
  Close();
}
