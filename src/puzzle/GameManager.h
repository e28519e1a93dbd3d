#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/Singleton.h"
#include "engine/core/Math.h"
#include "puzzle/ElementCfg.h"
#include "puzzle/LevelCfg.h"
#include "puzzle/MovePath.h"
#include "puzzle/WaterType.h"

class Glass;
class Element;

// The level manager: owns the board (glasses, flying units, pour history, per-level counters),
// builds levels from the level file and decides when one is won.
class GameManager : public Singleton<GameManager> {
 public:
    static constexpr std::string_view STORAGE_ADD_GLASS_KEY = "add_glass";
    static constexpr int MAX_BACK_NUM = 5;
    static constexpr int NOT_SELECT = -1;

    std::map<int, ElementCfg> elementCfgMap;
    std::vector<Glass*> cacheGlassList;
    std::vector<Element*> cacheElementList;
    std::vector<eng::Node*> cacheMatList;
    std::vector<Glass*> glassList;
    std::vector<Element*> elementList;
    std::vector<MovePath> history;
    std::vector<eng::Node*> matList;
    std::map<int, int> moveIndexMap;
    LevelListCfg levelCfgList;
    int glassCacheNum = 16;
    int elementCacheNum = 0;
    int selectIndex = NOT_SELECT;
    int curBackNum = 0;
    int moveElementNum = 0;
    int64_t levelBeginTime = 0;

    // Skin table, pools, level file; once at start.
    void Init();
    // Builds the player's current level.
    void StartLevel();
    void StartGame();
    void Restart();
    void ClearAll();
    void ChangeToLevel(int levelId);
    void AddLevel();
    bool HasLevel(int levelId) const;
    int GetMaxLevel() const;
    bool IsMaxLevel() const;
    void refreshUi();

    void ReadLevelCfg();
    const ElementCfg& GetCurElementCfg() const;
};
