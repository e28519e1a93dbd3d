#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the skins page and the backgrounds page share: a purchase of a random item not yet
// owned, and the rewarded video that pays free coins.
namespace ShopPurchase {

struct Offer {
  const std::vector<int32_t>* owned;  // the ids bought, besides the always-owned 1
  int32_t slots;                      // ids run from 1 to slots
  int32_t price;
  std::string_view allOwnedTip;
  std::function<void(int32_t)> add;  // records the id won and redraws the page
  std::string confirmPath;           // the panel that shows what was won
};

// Takes the price and gives one random missing id, then opens the confirm panel with it.
// Every id owned: the all-owned tip, nothing taken. Coins short: the coins tip, nothing
// changes. Returns the id given, 0 when none.
int32_t BuyRandom(const Offer& offer);

// A rewarded video that pays Common::videoRewardCoin when earned.
void VideoForCoins();

// The boxed id a confirm panel is opened with; 0 when the arguments hold none.
int32_t IdArgument(const std::vector<std::any>& args);

}  // namespace ShopPurchase
