/*
 * Lets the board drive the HUD without including its class. Call and CallWith find the HUD's
 * component and registered type afresh each time, look the handler up by name and invoke it on
 * that component; ShowBackNum bypasses handlers and edits nodes found by name. Nothing is cached,
 * so a HUD that appears later is picked up.
 */
#include "puzzle/HudLink.h"

#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace {
constexpr const char* kHudType = "UiLayer";

eng::Node* HudNode() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->uiController.Get() : nullptr;
}

// The HUD's component and its registered type; none until the HUD is in the scene.
std::pair<eng::Component*, const eng::ComponentType*> HudLayer() {
    eng::Node* hud = HudNode();
    eng::Component* layer = hud ? hud->FindComponent(kHudType) : nullptr;
    const eng::ComponentType* type = eng::Registry::Get().Find(kHudType);
    // Both are needed: the type holds the handler tables, the component is the object they run on.
    if (!layer || !type) return {nullptr, nullptr};
    return {layer, type};
}

// The first node of that name in the HUD's subtree.
eng::Node* FindByName(eng::Node* node, const std::string& name) {
    if (!node) return nullptr;
    // The node itself is tested before its children, depth first, so with duplicate names the
    // earliest branch wins.
    if (node->Name() == name) return node;
    for (auto& child : node->Children())
        if (eng::Node* found = FindByName(child.get(), name)) return found;
    return nullptr;
}
}  // namespace

namespace HudLink {

bool Call(const std::string& handler) {
    auto [layer, type] = HudLayer();
    if (!layer) return false;
    auto it = type->handlers.find(handler);
    if (it == type->handlers.end()) return false;
    it->second(*layer);
    return true;
}

bool CallWith(const std::string& handler, float value) {
    auto [layer, type] = HudLayer();
    if (!layer) return false;
    auto it = type->floatHandlers.find(handler);
    if (it == type->floatHandlers.end()) return false;
    it->second(*layer, value);
    return true;
}

void ShowBackNum(int left) {
    eng::Node* hud = HudNode();
    if (!hud) return;
    eng::Node* badge = FindByName(hud, "backNormal");
    eng::Node* textNode = FindByName(hud, "leftNumTxt");
    // Badge and text are handled separately, so one missing node does not stop the other. A
    // negative count is treated like zero.
    if (badge) badge->SetActive(left > 0);
    if (eng::Text* text = textNode ? textNode->GetComponent<eng::Text>() : nullptr)
        text->SetText(left > 0 ? std::to_string(left) : std::string("video"));
}

}  // namespace HudLink
