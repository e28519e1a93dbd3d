#include "screens/LevelLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "puzzle/GameManager.h"
#include "puzzle/GuideManager.h"
#include "screens/LevelItem.h"
#include "services/AdManager.h"
#include "storage/StorageManager.h"

namespace {
const eng::Registrar<LevelLayer> registrar([](auto& type) {
  type.Field("autoScrollView", &LevelLayer::autoScrollView)
      .Field("title", &LevelLayer::title)
      .Handler("OnClickClose", &LevelLayer::OnClickClose)
      .Handler("OnClickCurrent", &LevelLayer::OnClickCurrent);
});
}  // namespace

void LevelLayer::Start() {
  StorageManager* storage = StorageManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!storage || !game) return;
  const StorageData& data = storage->playerData;
  const int levels = game->GetMaxLevel();
  // After the last level the record names the one past it, which does not exist.
  if (eng::Text* t = title.Get()) {
    const std::string number = std::to_string(std::clamp(data.curLevel, 1, std::max(levels, 1)));
    // A long number takes a smaller font rather than wrap out of the ribbon.
    const float fit = t->GetNode()->size.x / (kDigitEm * static_cast<float>(number.size()));
    t->size = std::min(t->size, std::floor(fit));
    t->SetText(number);
  }
  std::vector<AutoScrollItemInfo> items;
  items.reserve(static_cast<size_t>(levels) + 1);
  for (int n = 1; n <= levels; ++n) {
    AutoScrollItemInfo& item = items.emplace_back();
    item.index = n;
    item.itemHeight = kRowHeight;
  }
  if (data.maxLevel >= levels) {
    AutoScrollItemInfo& more = items.emplace_back();
    more.index = LevelItem::kMoreId;
    more.itemHeight = kRowHeight;
  }
  // A current level beyond the file (a record from a longer one) is clamped by the list.
  if (AutoScrollView* list = autoScrollView.Get())
    list->InitScrollView(this, data.curLevel - 1, std::move(items), kItemPath, kRowObjects);
}

// Back to the current level in the middle, wherever the list was flicked to (1,200 rows are
// far to scroll by hand); a glide under way would carry it off again.
void LevelLayer::OnClickCurrent() {
  AutoScrollView* list = autoScrollView.Get();
  const StorageManager* storage = StorageManager::Instance();
  if (!list || !storage) return;
  if (eng::Node* viewport = list->ScrollViewport.Get())
    if (auto* scroll = viewport->GetComponent<eng::ScrollRect>()) scroll->StopMovement();
  list->ScrollToIndex(storage->playerData.curLevel - 1);
}

void LevelLayer::Refresh(AutoScrollItemInfo& info) {
  eng::Node* row = info.itemObj.Get();
  // An entry without a row object, or a row without a LevelItem, is skipped.
  if (LevelItem* item = row ? row->GetComponent<LevelItem>() : nullptr) item->Refresh(info, this);
}

void LevelLayer::OnClickItem(int index) {
  eng::Log::Info("LevelLayer OnClickItem index=" + std::to_string(index));
  GameManager* game = GameManager::Instance();
  // Only a level of the file is ever laid out; the rows offer no other, so this is a guard.
  if (!game || !game->HasLevel(index)) {
    eng::Log::Warning("LevelLayer OnClickItem: no level " + std::to_string(index) + " in the level file");
    return;
  }
  if (GuideManager* guide = GuideManager::Instance()) guide->HideGuidePic();
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitialAd(false);
  // The level changes before the panel closes; a refused index returns earlier and leaves the list
  // open.
  game->ChangeToLevel(index);
  Close();
}
