/*
 * Lays out a vertical list once and then shows it with a small pool of rows. InitScrollView fills
 * the pool, computes each entry's place and ends in ScrollToIndex, which moves the strip and binds
 * the first rows. After that Update calls RefreshItemList, which reads the strip's position
 * afresh, so a scroll made elsewhere needs no call here. A row waits in _cacheItemList or is held
 * by one entry's itemObj, and passes between the two.
 */
#include "ui/AutoScrollView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"

namespace {
const eng::Registrar<AutoScrollView> registrar([](auto& type) {
  type.Field("scrollContent", &AutoScrollView::scrollContent)
      .Field("ScrollViewport", &AutoScrollView::ScrollViewport)
      .Field("topDis", &AutoScrollView::topDis)
      .Field("bottomDis", &AutoScrollView::bottomDis)
      .Field("itemDis", &AutoScrollView::itemDis);
});
}  // namespace

void AutoScrollView::InitScrollView(AutoScrollInterface* owner, int startIndex,
                                    std::vector<AutoScrollItemInfo> itemList, const std::string& path,
                                    int cacheNum) {
  eng::Node* content = scrollContent.Get();
  eng::Node* viewport = ScrollViewport.Get();
  if (!content || !viewport) {
    eng::Log::Error("AutoScrollView: scrollContent or ScrollViewport is not set");
    return;
  }
  // The rows are made once; a second start would leave the first set bound to nothing.
  if (initialised_) {
    eng::Log::Warning("AutoScrollView: InitScrollView called again, ignored");
    return;
  }
  initialised_ = true;
  _interFace = owner;
  // An owner that is not a component gives null here, and RefreshItemList then binds rows without
  // calling Refresh.
  owner_ = dynamic_cast<eng::Component*>(owner);
  for (int i = 0; i < cacheNum; ++i) {
    eng::Node* row = eng::Instantiate(path, content);
    if (!row) {
      eng::Log::Error("AutoScrollView: no row template " + path);
      break;
    }
    // Rows are placed from the strip's top-left corner.
    row->anchorMin = row->anchorMax = {0.0f, 1.0f};
    row->SetActive(false);
    _cacheItemList.push_back(row);
  }
  _itemList = std::move(itemList);
  const eng::Vec2 view = viewport->RectSize();
  viewRectWidth = view.x;
  viewRectHeight = view.y;

  // With topDis 150, itemDis 30 and two entries 100 high, the first spans -150 to -250 (centre
  // -200) and the second -280 to -380 (centre -330).
  float y = -topDis;
  for (size_t i = 0; i < _itemList.size(); ++i) {
    AutoScrollItemInfo& item = _itemList[i];
    if (i > 0) y -= itemDis;
    item.itemObj = nullptr;
    item.topPosY = y;
    item.curPosY = y - item.itemHeight * 0.5f;
    y -= item.itemHeight;
    item.bottomPosY = y;
  }
  // Those two entries and bottomDis 150 give 530; a viewport 400 high leaves 130 to scroll. A
  // short list takes the viewport's height, so maxContentPosY is not negative.
  const float height = std::max(viewRectHeight, bottomDis - y);
  maxContentPosY = height - viewRectHeight;
  content->size.y = height;
  ScrollToIndex(startIndex);
}

void AutoScrollView::ScrollToIndex(int index) {
  eng::Node* content = scrollContent.Get();
  if (!content) return;
  float offset = 0.0f;
  if (!_itemList.empty()) {
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(_itemList.size()) - 1));
    // In the same list, centring the second entry gives -200 + 330 = 130, just the furthest offset
    // allowed.
    offset = -viewRectHeight * 0.5f - _itemList[at].curPosY;
  }
  if (offset <= 0.0f) offset = 0.0f;
  offset = std::min(offset, maxContentPosY);
  content->localPosition = {content->localPosition.x, offset, 0.0f};
  RefreshItemList();
}

float AutoScrollView::ScrollOffset() const {
  const eng::Node* content = scrollContent.Get();
  return content ? content->localPosition.y : 0.0f;
}

void AutoScrollView::RefreshItemList() {
  const float a = ScrollOffset();
  const float h = viewRectHeight;
  // The window in strip coordinates: at offset 130 with a viewport 400 high it runs from -30 down
  // to -630.
  const float below = -a - h - kWindowMargin;
  const float above = kWindowMargin - a;
  for (AutoScrollItemInfo& item : _itemList) {
    const bool outside = item.topPosY < below || item.bottomPosY > above;
    if (outside) {
      if (eng::Node* row = item.itemObj.Get()) {
        row->SetActive(false);
        // Freed rows join the back of the queue, and an entry later in this same pass can take
        // them. An entry that finds the queue empty stays unbound until a later refresh.
        _cacheItemList.push_back(item.itemObj);
        item.itemObj = nullptr;
      }
    } else if (!item.itemObj && !_cacheItemList.empty()) {
      eng::Ref<eng::Node> row = _cacheItemList.front();
      _cacheItemList.pop_front();
      eng::Node* node = row.Get();
      if (!node) continue;  // a row destroyed from outside is simply not used again
      item.itemObj = row;
      node->SetActive(true);
      node->localPosition = {viewRectWidth * 0.5f, item.curPosY, 0.0f};
      // Runs only on binding, after the row is active and placed; a row that stays bound is not
      // filled again.
      if (_interFace && owner_) _interFace->Refresh(item);
    }
  }
}

void AutoScrollView::Update(float) {
  if (!_itemList.empty()) RefreshItemList();
}

void AutoScrollView::Dump(nlohmann::json& out) const {
  out["offset"] = ScrollOffset();
  out["maxContentPosY"] = maxContentPosY;
  out["entries"] = _itemList.size();
  nlohmann::json bound = nlohmann::json::array();
  for (const AutoScrollItemInfo& item : _itemList)
    if (item.itemObj) bound.push_back(item.index);
  out["bound"] = std::move(bound);
  out["freeRows"] = _cacheItemList.size();
}
