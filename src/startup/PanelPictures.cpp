#include "startup/PanelPictures.h"

#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "puzzle/GameManager.h"
#include "puzzle/GuideManager.h"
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
#include "ui/UIManager.h"

void PrefetchStartPictures() {
  if (eng::TextureCache* cache = eng::TextureCache::Current())
    cache->PrefetchForStart({"Scenes/Main", GameManager::kGlassPrefab, GuideManager::kHandPrefab});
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
                                     "Prefabs/ui/UiLayer"};
  // The rest are set by the screens' code: the shop's tabs and slots, the other state of the
  // settings' switches, the win screen's short card.
  std::vector<std::string> pictures{SettingLayer::kSoundOffPicture, SettingLayer::kVibrateOpenPicture,
                                    SettingLayer::kVibrateClosePicture, "UIpicture/panel_bg_short"};
  for (int tab = 1; tab <= 3; ++tab) pictures.push_back("UIpicture/tapBtn" + std::to_string(tab));
  for (int id = 1; id <= ShopCupView().eleNum; ++id)
    pictures.push_back(ShopRules::ItemPicturePath(ShopEleItem::kPicturePrefix, id));
  for (int id = 1; id <= ShopImgView().bgNum; ++id)
    pictures.push_back(ShopRules::ItemPicturePath(ShopBgItem::kPicturePrefix, id));
  cache->Prefetch(std::move(templates), std::move(pictures));
}
