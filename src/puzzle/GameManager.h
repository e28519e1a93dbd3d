#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Singleton.h"
#include "engine/anim/Routine.h"
#include "engine/core/Math.h"
#include "puzzle/ElementCfg.h"
#include "puzzle/LevelCfg.h"
#include "puzzle/MovePath.h"
#include "puzzle/PourCount.h"
#include "puzzle/RefPool.h"
#include "puzzle/ShownColours.h"
#include "puzzle/WaterType.h"

class Glass;
class Element;
class NoMovesHint;
class HintGuide;
class DeadEndNotice;
namespace levelkit {
class SolverService;
struct SolveOptions;
struct SolveAnswer;
struct Board;
}  // namespace levelkit
namespace eng {
class Scene;
class TweenSpec;
}  // namespace eng

// The level manager: owns the board (glasses, flying units, pour history, per-level counters),
// builds levels from the level file, runs the rule of play and decides when a level is won.
// Pooled glasses, move elements and mats live under the board layer for the whole game.
class GameManager : public Singleton<GameManager> {
 public:
  ENG_COMPONENT("GameManager")
  static constexpr const char* STORAGE_ADD_GLASS_KEY = "add_glass";
  static constexpr int MAX_BACK_NUM = 5;
  static constexpr int NOT_SELECT = -1;
  static constexpr const char* kLevelFile = "Cfg/levelCfg";
  static constexpr const char* kGlassPrefab = "Prefabs/Glass";
  static constexpr const char* kElementPrefab = "Prefabs/Element";
  static constexpr const char* kMatPrefab = "Prefabs/Mat";
  // Pooled glasses are named this; a glass on the board adds its index ("Glass0").
  static constexpr const char* kPooledGlassName = "Glass";
  static constexpr const char* kWinPanel = "Prefabs/ui/Clear";
  static constexpr float kWinDelaySeconds = 1.0f;
  static constexpr float kFlightStepSeconds = 0.2f;

  std::map<int, ElementCfg> elementCfgMap;
  // The three pools, filled by Init; the board takes from them and gives back to them only.
  RefPool<Glass> glassPool;
  RefPool<Element> elementPool;
  RefPool<eng::Node> matPool;
  // Each pool's two lists by their own names, to read: hidden in the pool, and in use.
  const RefList<Glass>& cacheGlassList = glassPool.Idle();
  const RefList<Element>& cacheElementList = elementPool.Idle();
  const RefList<eng::Node>& cacheMatList = matPool.Idle();
  const RefList<Glass>& glassList = glassPool.InUse();
  const RefList<Element>& elementList = elementPool.InUse();
  const RefList<eng::Node>& matList = matPool.InUse();
  std::vector<MovePath> history;
  std::map<int, int> moveIndexMap;
  LevelListCfg levelCfgList;
  // How the level being played shows its colours (set by every build).
  ShownColours shownColours;
  int glassCacheNum = 16;
  int elementCacheNum = 0;
  int selectIndex = NOT_SELECT;
  int curBackNum = 0;
  int moveElementNum = 0;
  int64_t levelBeginTime = 0;

  GameManager();
  ~GameManager() override;
  void Dump(nlohmann::json& out) const override;

  // --- Start and level lifecycle ---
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

  // --- Layout and glasses ---
  std::vector<eng::Vec2> GetPositionList(int num) const;
  float AddPosList(std::vector<eng::Vec2>& posList, int num, float posY, float maxDis) const;
  // Scales the board layer for this layout: larger on screens taller than the reference.
  void ScaleBoard(const std::vector<eng::Vec2>& posList);
  // While a HUD offer is open the board shrinks about its top row, briefly tweened, until its
  // lowest glass clears worldTop (the offer card's top edge, in world space); ClearBoardRoom
  // brings it back. A build and the win clear it at once.
  void MakeBoardRoom(float worldTop);
  void ClearBoardRoom(bool animated = true);
  Glass* InitOneGlass(int index, const std::vector<eng::Vec2>& posList,
                      const std::vector<WaterType>& waterList);
  void UpdateGlassImage();
  bool CanOneGlass() const;
  void AddOneGlass();

  // --- Win ---
  void CheckFinish();
  void ShowWinLayer();
  // From the win until the win screen has opened: taps on glasses and the HUD's undo,
  // restart and add-glass buttons do nothing, so a won level cannot be taken back.
  bool IsWinLocked() const { return winLock; }
  bool winLock = false;
  // The win on the board, for the win screen; cleared by every build.
  LevelWin lastWin;

 private:
  void TweenBoardRoom(float scale, float seconds);
  // The board layer's scale and height as the build left them, and the top the board
  // shrinks about (layer space).
  float boardScale_ = 1.0f;
  float boardRestY_ = 0.0f;
  float boardTop_ = 0.0f;
  bool boardRestKnown_ = false;

 public:
  // --- Rule of play and undo ---
  void SelectOne(int index);
  bool checkCanMove() const;
  bool HasBackNum() const { return curBackNum < MAX_BACK_NUM; }
  void BackPath();
  void AddBackNum();
  void WatchAddBack();
  void RefreshBackTxt();

  // --- No move left ---
  // The restart glow and the "No moves left" hint, pointing at undo while free undos are
  // left, else at restart; both go at the next build, undo or added glass.
  void ShowNoMoves();
  void HideNoMoves();
  // The hint on screen, or nullptr.
  NoMovesHint* ShownNoMovesHint() const;

  // --- Hint and dead end ---
  // The solver's worker that answers both (made by Init); nullptr before.
  levelkit::SolverService* Solver() const { return solverService_.get(); }
  // A new worker with these options, its cache empty (tests and benchmarks set a budget).
  void UseSolveOptions(const levelkit::SolveOptions& options);
  // The worker's answer on a board: cached, or Pending and queued. Started with
  // "--solver sync", the frame waits for the worker instead.
  levelkit::SolveAnswer AskSolver(const levelkit::Board& board) const;
  // Made with the first build, under the HUD; nullptr before or without a HUD.
  HintGuide* Hint() const;
  DeadEndNotice* DeadEnd() const;

  // --- Pour animation ---
  void PlayMoveAnim(int srcIndex, int desIndex, WaterType srcType);
  void PlayLinkAnim(int srcIndex, int desIndex, WaterType srcType, int moveNum);

  // --- Pools ---
  Element* GetMoveElement();
  void CacheMoveElement(Element* ele);
  eng::Node* GetMat();
  void CacheMat(eng::Node* mat);

  // The board layer (UIManager.gameLayer) every board object lives under.
  eng::Node* BoardLayer() const;
  // Whether the screen is pad-shaped (UIManager.isPad).
  bool IsPad() const;
  // Units flying into glass index (0 without an entry).
  int FlightsInto(int index) const;

 private:
  struct Landing;
  eng::Routine WinLayerRoutine();
  void Pour(int desIndex);
  void LandUnit(const Landing& landing);
  // Appends the flight over the destination and down into the slot to `flight`, and plays it.
  void FlyToLanding(eng::Scene& scene, eng::Node& node, eng::TweenSpec flight, const Landing& landing,
                    eng::Vec3 end);
  // Ends every tween and routine of the board's pooled objects (not the manager's own win routine).
  void StopBoardAnimations();
  // The hint and the dead-end notice are told before the board changes or is built.
  void BeforeBoardChange(bool build);
  bool initDone_ = false;
  // Made on the first dead end, under the HUD, and kept (hidden) for the next.
  eng::Ref<NoMovesHint> noMovesHint_;
  std::unique_ptr<levelkit::SolverService> solverService_;
  eng::Ref<HintGuide> hintGuide_;
  eng::Ref<DeadEndNotice> deadEnd_;
};
