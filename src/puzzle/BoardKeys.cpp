/*
 * Polls three keys on each update and passes them to the GameManager's undo, restart and
 * extra-glass calls, doing nothing while no manager exists.
 */
#include "puzzle/BoardKeys.h"

#include "engine/input/Keys.h"
#include "engine/scene/Registry.h"
#include "puzzle/GameManager.h"

namespace {
const bool registered = [] {
    eng::Registry::Get().Register<BoardKeys>("BoardKeys");
    return true;
}();
}  // namespace

void BoardKeys::Update(float /*dt*/) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (eng::Keys::Down("u")) game->BackPath();
    if (eng::Keys::Down("r")) game->Restart();
    if (eng::Keys::Down("g")) game->AddOneGlass();
}
