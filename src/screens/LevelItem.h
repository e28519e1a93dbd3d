#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
class Text;
}  // namespace eng
class LevelLayer;
struct AutoScrollItemInfo;

// One row of the level list, filled whenever the list binds it to an entry.
class LevelItem : public eng::Component {
 public:
  // The more-to-come row's id.
  static constexpr int kMoreId = -1;

  ENG_COMPONENT("LevelItem")
  void Dump(nlohmann::json& out) const override;

  void Refresh(const AutoScrollItemInfo& item, LevelLayer* layer);
  void OnClick();

  eng::Ref<eng::Text> title;
  eng::Ref<eng::Node> mask;
  eng::Ref<eng::Node> selectImg;
  eng::Ref<eng::Node> moreObj;
  // The mark of a level solved at par.
  eng::Ref<eng::Node> parMark;
  eng::Ref<LevelLayer> levelLayer;
  int levelId = 0;
};
