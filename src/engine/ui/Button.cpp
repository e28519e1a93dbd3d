#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace eng {

namespace {
const Registrar<Button> registrar([](auto& type) {
  type.Field("onClick", &Button::boundClick).Field("interactable", &Button::interactable);
});
}  // namespace

namespace {
// Queued for destruction, itself or through a parent: what is leaving takes no more taps.
bool Leaving(const Node* node) {
  for (; node; node = node->Parent())
    if (node->IsDestroying()) return true;
  return false;
}
}  // namespace

void Button::Click() {
  if (!interactable || !enabled || IsDestroying() || Leaving(GetNode())) return;
  // A handler on a component that is leaving (a panel already closed by the first of two
  // taps in one frame) must not run a second time.
  if (const Component* target = boundClick.target.Get();
      target && (target->IsDestroying() || Leaving(target->GetNode())))
    return;
  if (const auto& hook = OnAnyPress()) hook(*this);
  // The bound handler may destroy this button's node; that is deferred to the end of the
  // frame, so the code handler still runs on a live object.
  boundClick.Invoke();
  if (onClick) onClick();
}

std::function<void(const Button&)>& Button::OnAnyPress() {
  static std::function<void(const Button&)> hook;
  return hook;
}

void Button::Dump(nlohmann::json& out) const {
  out["interactable"] = interactable;
  if (boundClick.IsSet()) out["onClick"] = boundClick.name;
}

}  // namespace eng
