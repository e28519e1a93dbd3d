#pragma once

#include "engine/scene/Component.h"

// Desktop keys for the board while the HUD's buttons are not there: U undoes a pour,
// R restarts the level, G adds the extra glass. They call what the buttons will call.
class BoardKeys : public eng::Component {
 public:
    std::string_view TypeName() const override { return "BoardKeys"; }
    void Update(float dt) override;
};
