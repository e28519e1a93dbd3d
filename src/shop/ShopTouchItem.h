#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"

// One tappable slot on a shop page: the picture of what it holds (or of an empty slot) and
// the marker on the one in use.
class ShopTouchItem : public eng::Component {
 public:
  void Dump(nlohmann::json& out) const override;

  // Shows `id` (0 for an empty slot): its picture under `picturePrefix`, the marker when in use.
  void Show(int id, std::string_view picturePrefix, bool inUse);

  // The slot on its page, 0 first.
  int curIndex = 0;
  // What the slot shows; 0 for an empty (not yet owned) slot.
  int curId = 0;
  eng::Ref<eng::Node> selectObj;
  eng::Ref<eng::Image> itemImg;

  // The fields and the tap handler every slot binds from its template.
  template <class T>
  static void BindItemFieldsFor(eng::Registry::Builder<T>& b) {
    b.template Field<eng::Ref<eng::Node>>("selectObj", &T::selectObj)
        .template Field<eng::Ref<eng::Image>>("itemImg", &T::itemImg)
        .Handler("OnClick", &T::OnClick);
  }
};
