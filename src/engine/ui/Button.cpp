#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>


namespace eng {

void Button::Click() {
  if (!interactable || !enabled) return;
  // The bound handler may destroy this button's node; that is deferred to the end of the
  // frame, so the code handler still runs on a live object.
  boundClick.Invoke();
  if (onClick) onClick();
}

void Button::Dump(nlohmann::json& out) const {
  out["interactable"] = interactable;
  if (boundClick.IsSet()) out["onClick"] = boundClick.name;
}

}  // namespace eng
