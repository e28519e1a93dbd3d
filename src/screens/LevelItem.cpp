/*
 * Fills one row of the recycled level list and answers its tap. Refresh stores the bound entry's
 * id and layer, then sets the row's look from the player's record. OnClick works from that stored
 * id and layer, so it needs a bound row: an open level goes back to the layer, other rows only
 * show a tip.
 */
#include "screens/LevelItem.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "puzzle/LevelPar.h"
#include "screens/LevelLayer.h"
#include "storage/BestPoursManager.h"
#include "storage/StorageManager.h"
#include "ui/AutoScrollView.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<LevelItem> registrar([](auto& type) {
  type.Field("title", &LevelItem::title)
      .Field("mask", &LevelItem::mask)
      .Field("selectImg", &LevelItem::selectImg)
      .Field("moreObj", &LevelItem::moreObj)
      .Field("parMark", &LevelItem::parMark)
      .Handler("OnClick", &LevelItem::OnClick);
});

void Show(const eng::Ref<eng::Node>& node, bool shown) {
  if (eng::Node* n = node.Get()) n->SetActive(shown);
}

bool Shown(const eng::Ref<eng::Node>& node) {
  const eng::Node* n = node.Get();
  return n && n->ActiveSelf();
}
}  // namespace

void LevelItem::Refresh(const AutoScrollItemInfo& item, LevelLayer* layer) {
  levelLayer = layer;
  levelId = item.index;
  const StorageManager* storage = StorageManager::Instance();
  const GameManager* game = GameManager::Instance();
  const int curLevel = storage ? storage->playerData.curLevel : 1;
  const int maxLevel = storage ? storage->playerData.maxLevel : 1;
  const int levels = game ? game->GetMaxLevel() : 0;
  const bool more = levelId == kMoreId;
  Show(moreObj, more);
  if (eng::Text* t = title.Get()) {
    t->GetNode()->SetActive(!more);
    // For the more-to-come row this writes "Level -1", which stays unseen because the title's node
    // was just switched off.
    t->SetText("Level " + std::to_string(levelId));
  }
  Show(selectImg, levelId == curLevel);
  // With maxLevel 12, row 12 is open and row 13 is covered; the more-to-come row is covered only
  // while maxLevel is short of the last level.
  Show(mask, more ? maxLevel < levels : levelId > maxLevel);
  // Starts false so that a reused row loses the mark of its previous entry.
  bool atPar = false;
  if (!more && levelId <= maxLevel && game)
    if (BestPoursManager* bests = BestPoursManager::Instance())
      atPar = SolvedAtPar(bests->Best(levelId), ParOf(game->levelCfgList.a, levelId));
  Show(parMark, atPar);
}

void LevelItem::OnClick() {
  const StorageManager* storage = StorageManager::Instance();
  // Read afresh at the tap; without storage only level 1 opens.
  const int maxLevel = storage ? storage->playerData.maxLevel : 1;
  if (levelId != kMoreId && levelId <= maxLevel) {
    if (LevelLayer* layer = levelLayer.Get()) layer->OnClickItem(levelId);
    return;
  }
  if (UIManager* ui = UIManager::Instance())
    ui->ShowTip(std::string(levelId == kMoreId ? CommonStr::clickNextLevel : CommonStr::levelNotOpen));
}

void LevelItem::Dump(nlohmann::json& out) const {
  out["levelId"] = levelId;
  out["covered"] = Shown(mask);
  out["highlighted"] = Shown(selectImg);
  out["more"] = Shown(moreObj);
  out["atPar"] = Shown(parMark);
}
