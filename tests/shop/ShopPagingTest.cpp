#include <nlohmann/json.hpp>

#include "ShopEnv.h"
#include "engine/app/SceneDump.h"

namespace {

using ShopPagingTest = ShopEnv;

TEST_F(ShopPagingTest, OpensOnThePetPage) {
  StartGame();
  ShopLayer& shop = OpenShop();
  EXPECT_EQ(shop.curViewIndex, 0);
  EXPECT_EQ(shop.titleTxt->GetText(), "Pet");
  EXPECT_EQ(shop.viewPosXList, (std::vector<float>{0.0f, -768.0f, -1536.0f}));
  std::cerr << eng::DumpNode(*scene, *shop.GetNode()).dump(1).substr(0, 3000) << "\n";
}

}  // namespace
