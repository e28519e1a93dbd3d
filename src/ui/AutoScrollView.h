#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

// One entry of a recycling list: made by the owner, laid out by the list. Strip
// coordinates: y = 0 at the strip's top edge, growing upward, so entries lie below zero.
struct AutoScrollItemInfo {
  eng::Ref<eng::Node> itemObj;  // the row bound to the entry while it is in or near view
  int index = 0;                // the owner's id for the entry
  float itemHeight = 100.0f;
  float topPosY = 0.0f;
  float curPosY = 0.0f;  // the entry's vertical centre
  float bottomPosY = 0.0f;
};

// The owner of a list fills a row when it has just been bound to an entry.
class AutoScrollInterface {
 public:
  virtual void Refresh(AutoScrollItemInfo& info) = 0;

 protected:
  ~AutoScrollInterface() = default;
};

// A long vertical list shown with a handful of rows. The entries are laid out once on a
// tall content strip that the template's scroll area (ScrollRect) moves under the
// viewport; every frame the list binds a free row to each entry that came into view (or
// within 100 units of it) and frees the rows of entries that left. The scroll offset is
// the strip's vertical local position: 0 with its top at the viewport's top, growing as
// it moves up; the strip is anchored at the viewport's top with its pivot on its top edge.
class AutoScrollView : public eng::Component {
 public:
  ENG_COMPONENT("AutoScrollView")
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  // Called once by the owner after it made the entries (a second call is ignored). `owner` must be a
  // component of the same panel (it is not called once gone). A start position outside the list is clamped to
  // it.
  void InitScrollView(AutoScrollInterface* owner, int startIndex, std::vector<AutoScrollItemInfo> itemList,
                      const std::string& path, int cacheNum);
  // Puts entry `index` (list position, clamped to the list) in the viewport's middle, as
  // far as the ends allow.
  void ScrollToIndex(int index);
  // Binds and frees rows for the strip's current position.
  void RefreshItemList();

  float ScrollOffset() const;
  const std::vector<AutoScrollItemInfo>& Items() const { return _itemList; }
  size_t FreeRowCount() const { return _cacheItemList.size(); }

  eng::Ref<eng::Node> scrollContent;
  eng::Ref<eng::Node> ScrollViewport;
  float topDis = 150.0f;
  float bottomDis = 150.0f;
  float itemDis = 30.0f;

  float viewRectWidth = 0.0f;
  float viewRectHeight = 0.0f;
  float maxContentPosY = 0.0f;

 private:
  // Window margin above and below the viewport in which rows are kept bound.
  static constexpr float kWindowMargin = 100.0f;

  std::deque<eng::Ref<eng::Node>> _cacheItemList;
  std::vector<AutoScrollItemInfo> _itemList;
  AutoScrollInterface* _interFace = nullptr;
  // The owner as a scene object, so a destroyed owner reads as none.
  eng::Ref<eng::Component> owner_;
  bool initialised_ = false;
};
