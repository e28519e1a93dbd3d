/*
 * Hands the texture cache the pictures to load ahead, in three batches: the main scene and the
 * glass, the elements of the level about to open, then the panels and the shop. A batch can hold
 * template paths, whose own pictures are found by reading them, and picture paths built here for
 * what code sets. Without a current cache a batch is skipped.
 */
#include "startup/PanelPictures.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "puzzle/ElementCfg.h"
#include "puzzle/GameManager.h"
#include "puzzle/GuideManager.h"
#include "puzzle/ShownColours.h"
#include "screens/EnjoyLayer.h"
#include "screens/LevelLayer.h"
#include "screens/SettingLayer.h"
#include "screens/UiLayer.h"
#include "screens/WinLayer.h"
#include "services/ads/AdOverlay.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopCupView.h"
#include "shop/ShopImgView.h"
#include "shop/ShopLayer.h"
#include "shop/ShopRules.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

// Uses only fixed paths and no manager, so it can run before any manager is initialised.
void PrefetchStartPictures() {
  if (eng::TextureCache* cache = eng::TextureCache::Current())
    cache->PrefetchForStart({"Scenes/Main", GameManager::kGlassPrefab});
}

// Reads the player's level, the level list and the current skin, so it belongs after the storage
// and game managers' Init and before the level starts.
void PrefetchBoardPictures() {
  eng::TextureCache* cache = eng::TextureCache::Current();
  const GameManager* game = GameManager::Instance();
  const StorageManager* storage = StorageManager::Instance();
  if (!cache || !game || !storage) return;
  const LevelArray& levels = game->levelCfgList.a;
  // Besides having nothing to load, an empty list would give the clamp below an upper bound of 0
  // under its lower bound of 1, which std::clamp does not allow.
  if (levels.empty()) return;
  // The level StartLevel lays out: the record's, kept within the file.
  const int level = std::clamp(storage->playerData.curLevel, 1, static_cast<int>(levels.size()));
  // Levels count from 1 and the list from 0: with 50 levels, a record at 60 is clamped to level
  // 50, index 49.
  const size_t index = static_cast<size_t>(level - 1);
  ShownColours shown;
  shown.Set(levels, index);
  // A set, because the same colour recurs across glasses and each picture needs asking for once.
  std::set<int> colours;
  for (size_t glass = 0; glass < levels.GlassCount(index); ++glass)
    for (int unit : levels.Units(index, glass)) {
      // The stored unit is not used directly: the picture follows the colour this level shows for
      // it.
      const int colour = shown.Of(static_cast<WaterType>(unit));
      // Values outside 1 to kColours get no picture path.
      if (colour >= 1 && colour <= ShownColours::kColours) colours.insert(colour);
    }
  std::vector<std::string> pictures;
  const std::string& skin = game->GetCurElementCfg().name;
  for (int colour : colours) pictures.push_back(ElementPicturePath(skin, colour));
  // Only the first level's tutorial points at the board as it opens; any later finger finds
  // the hand decoded with the panels' pictures.
  std::vector<std::string> templates;
  if (level == 1) templates.emplace_back(GuideManager::kHandPrefab);
  cache->PrefetchForStart(std::move(templates), std::move(pictures));
}

void PrefetchPanelPictures() {
  eng::TextureCache* cache = eng::TextureCache::Current();
  if (!cache) return;
  // Most pictures are named in the templates; the worker reads them there.
  std::vector<std::string> templates{UiLayer::kSettingPanel,
                                     UiLayer::kLevelPanel,
                                     LevelLayer::kItemPath,
                                     ShopLayer::skinPath,
                                     ShopCupView::kItemPrefab,
                                     ShopImgView::kItemPrefab,
                                     ShopCupConfirmLayer::skinPath,
                                     ShopBgConfirmLayer::skinPath,
                                     WinLayer::skinPath,
                                     WinLayer::kEnjoyPanel,
                                     UIManager::TIP_PREFAB,
                                     ads::AdOverlay::kInterstitialTemplate,
                                     ads::AdOverlay::kRewardedTemplate,
                                     GuideManager::kHandPrefab,
                                     "Prefabs/ui/UiLayer"};
  // The rest are set by the screens' code: the shop's tabs and slots, the other state of the
  // settings' switches, the win screen's short card.
  std::vector<std::string> pictures{SettingLayer::kSoundOffPicture, SettingLayer::kVibrateOpenPicture,
                                    SettingLayer::kVibrateClosePicture, "UIpicture/panel_bg_short"};
  for (int tab = 1; tab <= 3; ++tab) pictures.push_back("UIpicture/tapBtn" + std::to_string(tab));
  // The count comes from a default-built page, so no shop page has to be open. Ids start at 1,
  // giving endings 001, 002 and so on; id 0, the empty slot's picture without a number, is not
  // added by this loop.
  for (int id = 1; id <= ShopCupView().eleNum; ++id)
    pictures.push_back(ShopRules::ItemPicturePath(ShopEleItem::kPicturePrefix, id));
  for (int id = 1; id <= ShopImgView().bgNum; ++id)
    pictures.push_back(ShopRules::ItemPicturePath(ShopBgItem::kPicturePrefix, id));
  cache->Prefetch(std::move(templates), std::move(pictures));
}
