#include "puzzle/GuideManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace {
const bool registered = [] {
    eng::Registry::Get().Register<GuideManager>("GuideManager");
    return true;
}();
}  // namespace

void GuideManager::StartLevel(int /*level*/) { isGuiding = false; }

bool GuideManager::SelectOne(int selectIndex, int curIndex) {
    eng::Log::Info("SelectOne selectIndex=" + std::to_string(selectIndex));
    eng::Log::Info("SelectOne curIndex=" + std::to_string(curIndex));
    if (!isGuiding) return false;
    // The pour script arrives with the tutorial screens; until then no tap is swallowed.
    return false;
}

void GuideManager::HideHand() {
    if (eng::Node* hand = curHand.Get())
        if (eng::Scene* scene = hand->GetScene()) scene->Destroy(hand);
    curHand = nullptr;
}

void GuideManager::Dump(nlohmann::json& out) const {
    out["isGuiding"] = isGuiding;
    out["guideIndex"] = guideIndex;
}
