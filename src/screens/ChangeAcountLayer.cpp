/*
 * Registers the panel's button handlers by name; OK closes the panel first, then has the game, if
 * there is one, start its level.
 */
#include "screens/ChangeAcountLayer.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "puzzle/GameManager.h"

namespace {
const eng::Registrar<ChangeAcountLayer> registrar([](auto& type) {
  type.Handler("OnClickOk", &ChangeAcountLayer::OnClickOk)
      .Handler("OnClickClose", &ChangeAcountLayer::OnClickClose);
});
}  // namespace

void ChangeAcountLayer::OnClickOk() {
  eng::Log::Info("QADEBUG ChangeAcountLayer OnClickOk");
  Close();
  if (GameManager* game = GameManager::Instance()) game->StartLevel();
}
