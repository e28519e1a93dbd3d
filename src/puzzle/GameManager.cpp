#include "puzzle/GameManager.h"

#include "engine/scene/Registry.h"

namespace {
const bool registered = [] {
    eng::Registry::Get().Register<GameManager>("GameManager");
    return true;
}();
}  // namespace

void GameManager::Init() {
    elementCfgMap.clear();
    for (const ElementCfg& row : ElementCfgRows()) elementCfgMap.emplace(row.id, row);
    elementCacheNum = glassCacheNum / 2;
}

void GameManager::StartLevel() {}
void GameManager::StartGame() { StartLevel(); }
void GameManager::Restart() { StartLevel(); }
void GameManager::ClearAll() { StartLevel(); }
void GameManager::ChangeToLevel(int levelId) {
    if (!HasLevel(levelId)) return;
    StartLevel();
}
void GameManager::AddLevel() {}
bool GameManager::HasLevel(int levelId) const { return levelId >= 1 && levelId <= GetMaxLevel(); }
int GameManager::GetMaxLevel() const { return static_cast<int>(levelCfgList.a.size()); }
bool GameManager::IsMaxLevel() const { return false; }
void GameManager::refreshUi() {}
void GameManager::ReadLevelCfg() {}
const ElementCfg& GameManager::GetCurElementCfg() const { return elementCfgMap.begin()->second; }
