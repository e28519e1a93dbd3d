#pragma once

#include "app/Singleton.h"
#include "engine/scene/Object.h"

namespace eng {
class Node;
}

// The tutorials. This stand-in runs no script yet: it sees every tap on a glass first, as the
// pour tutorial will, and lets every tap through.
class GuideManager : public Singleton<GuideManager> {
 public:
    static constexpr int NOT_SELECT = -1;

    void StartLevel(int level);
    // True swallows the tap.
    bool SelectOne(int selectIndex, int curIndex);
    void HideHand();

    void Dump(nlohmann::json& out) const override;

    bool isGuiding = false;
    int guideIndex = 0;
    eng::Ref<eng::Node> curHand;
};
