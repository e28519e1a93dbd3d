#include "ui/BubbleDrift.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace {
const eng::Registrar<BubbleDrift> registrar([](auto& type) {
  type.Field("speed", &BubbleDrift::speed).Field("sway", &BubbleDrift::sway);
});

// A pace between 0.6 and 1.4 of the average, spread by the golden ratio so neighbours differ.
float Pace(size_t i) {
  const float f = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
  return 0.6f + 0.8f * f;
}
}  // namespace

void BubbleDrift::Start() {
  baseX_.clear();
  for (const auto& child : GetNode()->Children()) baseX_.push_back(child->localPosition.x);
}

void BubbleDrift::Update(float dt) {
  eng::Node* node = GetNode();
  time_ += dt;
  const eng::Vec2 area = node->RectSize();
  const float top = area.y * 0.5f;
  const auto& children = node->Children();
  for (size_t i = 0; i < children.size() && i < baseX_.size(); ++i) {
    eng::Node* bubble = children[i].get();
    const float pace = Pace(i);
    const float radius = bubble->RectSize().y * 0.5f;
    bubble->localPosition.y += speed * pace * dt;
    // Out at the top, back in below the bottom edge.
    if (bubble->localPosition.y - radius > top) bubble->localPosition.y -= area.y + 2.0f * radius;
    bubble->localPosition.x = baseX_[i] + sway * std::sin(time_ * (1.1f + pace) + static_cast<float>(i));
  }
}
