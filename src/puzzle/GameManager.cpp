#include "puzzle/GameManager.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "app/GameOptions.h"
#include "app/TimeManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/FatalError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "net/NetManager.h"
#include "puzzle/BoardLayout.h"
#include "app/Common.h"
#include "puzzle/DeadEndNotice.h"
#include "puzzle/Element.h"
#include "puzzle/Glass.h"
#include "puzzle/GuideManager.h"
#include "puzzle/HintGuide.h"
#include "puzzle/SolverService.h"
#include "storage/BestPoursManager.h"
#include "storage/StorageManager.h"
#include "puzzle/NoMovesHint.h"
#include "ui/Hud.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<GameManager> registrar;

eng::Node* MakePooled(const char* prefab, eng::Node* layer) {
  eng::Node* node = eng::Instantiate(prefab, layer);
  if (!node) {
    eng::Log::Error(std::string("QADEBUG GameManager cannot build the template ") + prefab);
    return nullptr;
  }
  node->SetActive(false);
  return node;
}

// What a pool builds from, and how its warning names it when it runs dry.
struct PoolKind {
  const char* prefab;
  const char* pool;
  const char* item;
};
// Room kept between the lowest glass and an open offer (layer units), and the tween's time.
constexpr float kBoardRoomMargin = 24.0f;
constexpr float kBoardRoomSeconds = 0.2f;
constexpr PoolKind kGlassKind{GameManager::kGlassPrefab, "glass", "glass"};
constexpr PoolKind kElementKind{GameManager::kElementPrefab, "move element", "element"};
constexpr PoolKind kMatKind{GameManager::kMatPrefab, "mat", "mat"};

// A pooled glass or element is a component of its copy of the template; a mat is the copy.
template <class T>
T* BuildPooled(const PoolKind& kind, eng::Node* layer) {
  eng::Node* node = MakePooled(kind.prefab, layer);
  if constexpr (std::is_same_v<T, eng::Node>)
    return node;
  else
    return node ? node->GetComponent<T>() : nullptr;
}

template <class T>
void FillPool(RefPool<T>& pool, int count, const PoolKind& kind, eng::Node* layer) {
  for (int i = 0; i < count; ++i) pool.Add(BuildPooled<T>(kind, layer));
}

// Takes from the end of the pool. A pool that has run dry builds one more object, which
// stays in the pool afterwards; play goes on rather than lose a unit.
template <class T>
T* TakeFrom(RefPool<T>& pool, const PoolKind& kind, eng::Node* layer) {
  return pool.Take([&]() -> T* {
    T* made = BuildPooled<T>(kind, layer);
    if (made)
      eng::Log::Warning(std::string("QADEBUG GameManager ") + kind.pool + " pool ran dry: one more " +
                        kind.item + " built (" + std::to_string(pool.Count() + 1) + " in all)");
    return made;
  });
}
// The board cannot be built without these: one that does not load, or lacks its component,
// ends the game at start with the file named, as the level file does, instead of leaving an
// empty board to play on.
void BoardTemplatesLoad() {
  struct Need {
    const char* path;
    const char* component;  // at the template's root; none for a plain node
    bool (*has)(const eng::Node&);
  };
  const Need needs[] = {
      {GameManager::kGlassPrefab, "Glass",
       [](const eng::Node& n) { return n.GetComponent<Glass>() != nullptr; }},
      {GameManager::kElementPrefab, "Element",
       [](const eng::Node& n) { return n.GetComponent<Element>() != nullptr; }},
      {GameManager::kMatPrefab, nullptr, [](const eng::Node&) { return true; }},
  };
  for (const Need& need : needs) {
    std::string error;
    const std::unique_ptr<eng::Node> tree = eng::LoadTemplate(need.path, &error);
    if (!tree) {
      eng::EndWithError(std::string("QADEBUG GameManager template ") + need.path + ": " +
                        (error.empty() ? std::string("missing") : error) +
                        "; the board cannot be built without it");
      return;
    }
    if (!need.has(*tree)) {
      eng::EndWithError(std::string("QADEBUG GameManager template ") + need.path + ": no " + need.component +
                        " at its root; the board cannot be built without it");
      return;
    }
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Start

GameManager::GameManager() = default;

// The solver's worker is joined here, with the manager.
GameManager::~GameManager() = default;

void GameManager::Init() {
  elementCfgMap.clear();
  for (const ElementCfg& row : ElementCfgRows()) elementCfgMap.emplace(row.id, row);

  elementCacheNum = glassCacheNum / 2;
  // A second Init (a scene reloaded in tests) keeps the pools it already has.
  if (!initDone_) {
    // Each list has room for its whole pool (the element and mat pools for twice theirs), so
    // taking and giving back do not allocate during play.
    glassPool.Reserve(static_cast<size_t>(glassCacheNum));
    elementPool.Reserve(static_cast<size_t>(elementCacheNum * 2));
    matPool.Reserve(static_cast<size_t>(elementCacheNum * 2));
    history.reserve(64);
    eng::Node* layer = BoardLayer();
    FillPool(glassPool, glassCacheNum, kGlassKind, layer);
    FillPool(elementPool, elementCacheNum, kElementKind, layer);
    FillPool(matPool, elementCacheNum, kMatKind, layer);
    initDone_ = true;
  }
  ReadLevelCfg();
  BoardTemplatesLoad();
  // The fewest pours are read at start, so a stored value that needs mending is named at once.
  if (BestPoursManager* bests = BestPoursManager::Instance()) bests->All();
  if (!solverService_) UseSolveOptions(levelkit::SolverService::DefaultOptions());
}

void GameManager::UseSolveOptions(const levelkit::SolveOptions& options) {
  solverService_.reset();
  solverService_ = std::make_unique<levelkit::SolverService>(options);
}

levelkit::SolveAnswer GameManager::AskSolver(const levelkit::Board& board) const {
  if (!solverService_) return {};
  levelkit::SolveAnswer answer = solverService_->Query(board);
  if (answer.state == levelkit::SolveAnswer::State::Pending && LaunchGameOptions().solverSync) {
    solverService_->WaitIdle();
    answer = solverService_->Query(board);
  }
  return answer;
}

void GameManager::ReadLevelCfg() {
  // Without levels there is nothing to play: the game ends at start, as for a broken scene.
  // Viewed in place: a 10,000-level file is 2 MB, read once.
  eng::FileView text;
  if (!eng::Resources::ViewText(kLevelFile, text)) {
    eng::EndWithError(std::string("QADEBUG GameManager level file ") + kLevelFile + " is missing");
    return;
  }
  LevelListCfg parsed;
  std::string error;
  if (!ParseLevelListCfg(text.Text(), parsed, error)) {
    eng::EndWithError(std::string("QADEBUG GameManager level file ") + kLevelFile + ": " + error);
    return;
  }
  levelCfgList = std::move(parsed);
  if (StorageManager* storage = StorageManager::Instance()) storage->SetLevelCount(GetMaxLevel());
}

// The result usually refers into elementCfgMap, which Init clears, so do not keep it across
// another Init. The last fallback reads the static table and therefore works even before Init has
// filled the map.
const ElementCfg& GameManager::GetCurElementCfg() const {
  StorageManager* storage = StorageManager::Instance();
  const int skin = storage ? storage->playerData.curElement : 1;
  if (auto it = elementCfgMap.find(skin); it != elementCfgMap.end()) return it->second;
  // Only a damaged record names a skin outside the table; the first skin keeps units visible.
  if (auto it = elementCfgMap.find(1); it != elementCfgMap.end()) return it->second;
  return ElementCfgRows().front();
}

eng::Node* GameManager::BoardLayer() const {
  if (UIManager* ui = UIManager::Instance())
    if (eng::Node* layer = ui->gameLayer.Get()) return layer;
  // Without a screen manager the board hangs under the manager itself, still drawn and tapped.
  return GetNode();
}

// Without a UIManager the answer is false, so the board uses the phone layout.
bool GameManager::IsPad() const {
  UIManager* ui = UIManager::Instance();
  return ui && ui->isPad;
}

// ---------------------------------------------------------------------------------------------
// Level lifecycle

void GameManager::StartLevel() {
  BeforeBoardChange(true);
  HideNoMoves();
  if (GuideManager* guide = GuideManager::Instance()) guide->HideHand();

  StorageManager* storage = StorageManager::Instance();
  const int n = GetMaxLevel();
  if (n <= 0 || !storage) {
    eng::Log::Error("QADEBUG GameManager StartLevel: no level to build (the level file has none)");
    return;
  }
  int level = storage->playerData.curLevel;
  if (level > n) {
    storage->UpdateCurLevel(n);
    level = n;
  }
  if (level < 1) level = 1;

  levelBeginTime = TimeManager::GetTimeStampMs();
  lastWin = {};
  refreshUi();

  history.clear();
  moveIndexMap.clear();
  curBackNum = 0;
  RefreshBackTxt();
  moveElementNum = 0;
  selectIndex = NOT_SELECT;

  // The old board's flights and lifts would otherwise land in the new board's glasses and
  // drive its counters below zero.
  StopBoardAnimations();
  matPool.GiveAll([](eng::Node& mat) { mat.SetActive(false); });
  elementPool.GiveAll([](Element& element) { element.GetNode()->SetActive(false); });
  glassPool.GiveAll([](Glass& glass) {
    glass.GetNode()->SetActive(false);
    glass.GetNode()->SetName(kPooledGlassName);
  });

  const size_t levelIndex = static_cast<size_t>(level - 1);
  const int g = static_cast<int>(levelCfgList.a.GlassCount(levelIndex));
  const bool extra = eng::Prefs::GetInt(STORAGE_ADD_GLASS_KEY, 0) == 1;
  const int total = extra ? g + 1 : g;
  const std::vector<eng::Vec2> posList = GetPositionList(total);
  ScaleBoard(posList);
  shownColours.Set(levelCfgList.a, levelIndex);

  std::vector<WaterType> units;
  units.reserve(static_cast<size_t>(Common::maxWaterNum));
  for (int i = 0; i < g; ++i) {
    units.clear();
    for (int value : levelCfgList.a.Units(levelIndex, static_cast<size_t>(i)))
      units.push_back(static_cast<WaterType>(value));
    InitOneGlass(i, posList, units);
  }
  if (extra) InitOneGlass(g, posList, {});

  if (GuideManager* guide = GuideManager::Instance()) guide->StartLevel(level);
  if (Hud* hud = UIManager::CurrentHud()) hud->UpdateAddPlateMask(extra);
}

void GameManager::StopBoardAnimations() {
  eng::Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
  if (!scene) return;
  glassPool.ForEach([](Glass& glass) { glass.StopEverything(); });
  elementPool.ForEach([scene](Element& element) { scene->Tweens().KillAllOf(element.GetNode(), true); });
}

void GameManager::StartGame() { StartLevel(); }

void GameManager::Restart() { StartLevel(); }

void GameManager::ClearAll() {
  // Reset before StartLevel, which reads the flag to decide whether to build the extra glass.
  eng::Prefs::SetInt(STORAGE_ADD_GLASS_KEY, 0);
  StartLevel();
}

void GameManager::ChangeToLevel(int levelId) {
  // An unknown id leaves both record and board alone. For a known one the record is updated first,
  // because StartLevel takes the level from there.
  if (!HasLevel(levelId)) return;
  if (StorageManager* storage = StorageManager::Instance()) storage->UpdateCurLevel(levelId);
  eng::Prefs::SetInt(STORAGE_ADD_GLASS_KEY, 0);
  StartLevel();
}

void GameManager::AddLevel() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  // The bound is inclusive: with 50 levels a record at 50 moves on to 51, and one at 51 stays. The
  // board does not change until the next StartLevel.
  if (storage->playerData.curLevel <= GetMaxLevel()) {
    storage->UpdateCurLevel(storage->playerData.curLevel + 1);
    eng::Prefs::SetInt(STORAGE_ADD_GLASS_KEY, 0);
  }
}

bool GameManager::HasLevel(int levelId) const { return levelId >= 1 && levelId <= GetMaxLevel(); }

// Zero until a level list has been read, in which case HasLevel refuses every id and StartLevel
// builds nothing.
int GameManager::GetMaxLevel() const { return static_cast<int>(levelCfgList.a.size()); }

// Also true for a record already past the last level; false without a StorageManager.
bool GameManager::IsMaxLevel() const {
  StorageManager* storage = StorageManager::Instance();
  return storage && storage->playerData.curLevel >= GetMaxLevel();
}

void GameManager::refreshUi() {
  if (Hud* hud = UIManager::CurrentHud()) hud->UpdateLevel();
}

// ---------------------------------------------------------------------------------------------
// Layout and glasses

float GameManager::AddPosList(std::vector<eng::Vec2>& posList, int num, float posY, float maxDis) const {
  return BoardLayout::AddPosList(posList, num, posY, maxDis,
                                 IsPad() ? BoardLayer()->RectSize().x : BoardLayout::kPhoneWidth);
}

void GameManager::ScaleBoard(const std::vector<eng::Vec2>& posList) {
  eng::Node* layer = BoardLayer();
  const eng::Vec2 size = layer->RectSize();
  const float s = BoardLayout::BoardScale(posList, IsPad() ? size.x : BoardLayout::kPhoneWidth, size.y);
  ClearBoardRoom(false);
  layer->localScale = {s, s, 1.0f};
  boardScale_ = s;
}

void GameManager::MakeBoardRoom(float worldTop) {
  eng::Node* layer = BoardLayer();
  if (!layer || !layer->Parent()) return;
  if (!boardRestKnown_) {
    boardRestY_ = layer->localPosition.y;
    boardRestKnown_ = true;
  }
  // Glass corners in layer space hold whatever the layer's transform is at the moment.
  float top = -1e9f, bottom = 1e9f;
  for (Glass* glass : glassList) {
    if (!glass || !glass->GetNode()->ActiveInHierarchy()) continue;
    const eng::Node* node = glass->GetNode();
    const eng::Rect r = node->LocalRect();
    for (float y : {r.y, r.y + r.h}) {
      const float ly = layer->WorldToLocal(node->LocalToWorld({r.x, y})).y;
      top = std::max(top, ly);
      bottom = std::min(bottom, ly);
    }
  }
  if (bottom >= top) return;
  boardTop_ = top;
  // In the parent's space a layer point p stands at c + y + s * p for the layer's height y and
  // scale s: the top row stays put and the lowest glass, with a lifted unit's margin, clears.
  const float line = layer->WorldToLocal({0.0f, worldTop}).y + kBoardRoomMargin;
  const float curY = layer->localPosition.y, curS = layer->localScale.y;
  const float need = (boardRestY_ + boardScale_ * top - curY - curS * line) / (top - bottom);
  TweenBoardRoom(std::clamp(need, 0.5f * boardScale_, boardScale_), kBoardRoomSeconds);
}

void GameManager::ClearBoardRoom(bool animated) {
  if (!boardRestKnown_) return;
  TweenBoardRoom(boardScale_, animated ? kBoardRoomSeconds : 0.0f);
}

void GameManager::TweenBoardRoom(float scale, float seconds) {
  eng::Node* layer = BoardLayer();
  eng::Scene* scene = layer ? layer->GetScene() : nullptr;
  if (!scene) return;
  scene->Tweens().KillAllOf(layer);
  const eng::Ref<GameManager> self(this);
  auto apply = [self, layer](float s) {
    GameManager* manager = self.Get();
    if (!manager) return;
    layer->localScale = {s, s, 1.0f};
    layer->localPosition.y = manager->boardRestY_ + (manager->boardScale_ - s) * manager->boardTop_;
  };
  if (seconds <= 0.0f) {
    apply(scale);
    return;
  }
  scene->Tweens().Play(layer,
                       eng::TweenSpec::Float([layer] { return layer->localScale.x; }, apply, scale, seconds)
                           .SetEase(eng::Ease::OutSine));
}

std::vector<eng::Vec2> GameManager::GetPositionList(int num) const {
  const bool pad = IsPad();
  return BoardLayout::GetPositionList(num, pad, pad ? BoardLayer()->RectSize().x : BoardLayout::kPhoneWidth);
}

Glass* GameManager::InitOneGlass(int index, const std::vector<eng::Vec2>& posList,
                                 const std::vector<WaterType>& waterList) {
  Glass* glass = TakeFrom(glassPool, kGlassKind, BoardLayer());
  if (!glass) return nullptr;
  glass->GetNode()->SetActive(true);
  // Named by board index, so automation scripts and dumps can say "Canvas/gameLayer/Glass2".
  glass->GetNode()->SetName(kPooledGlassName + std::to_string(index));
  glass->Init(this, index, posList, waterList);
  return glass;
}

void GameManager::UpdateGlassImage() {
  for (Glass* glass : glassList)
    if (glass) glass->Refresh();
  for (Element* element : elementList)
    if (element && element->curType != WaterType::Empty) element->Refresh(element->curType);
}

bool GameManager::CanOneGlass() const { return eng::Prefs::GetInt(STORAGE_ADD_GLASS_KEY, 0) != 1; }

void GameManager::AddOneGlass() {
  if (!CanOneGlass()) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTip(std::string(CommonStr::alreadyAddGlass));
    return;
  }
  BeforeBoardChange(false);
  eng::Prefs::SetInt(STORAGE_ADD_GLASS_KEY, 1);
  const int count = static_cast<int>(glassList.size());
  const std::vector<eng::Vec2> posList = GetPositionList(count + 1);
  ScaleBoard(posList);
  for (Glass* glass : glassList)
    if (glass) glass->UpdatePos(posList);
  InitOneGlass(count, posList, {});
  HideNoMoves();
}

// ---------------------------------------------------------------------------------------------
// Win

void GameManager::CheckFinish() {
  if (winLock || moveElementNum > 0) return;
  for (Glass* glass : glassList)
    if (glass && !glass->isEmpty() && !glass->isFinish) return;
  StorageManager* storage = StorageManager::Instance();
  const int level = storage ? storage->playerData.curLevel : 0;
  lastWin = NoteWin(*this, level);
  if (CanOneGlass()) {
    const auto t = static_cast<int32_t>(TimeManager::GetTimeStampMs() - levelBeginTime);
    if (NetManager* net = NetManager::Instance()) net->BiLevelTime(level, t);
  }
  ShowWinLayer();
}

void GameManager::ShowWinLayer() {
  winLock = true;
  ClearBoardRoom();
  StartRoutine(WinLayerRoutine());
}

// Once the win screen is open its mask keeps the board from being played; should it fail to
// open, the board is not left locked.
eng::Routine GameManager::WinLayerRoutine() {
  co_await eng::WaitSeconds{kWinDelaySeconds};
  if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(kWinPanel);
  winLock = false;
}

// ---------------------------------------------------------------------------------------------
// Pools

Element* GameManager::GetMoveElement() {
  Element* element = TakeFrom(elementPool, kElementKind, BoardLayer());
  if (element) element->GetNode()->SetAsLastSibling();
  return element;
}

void GameManager::CacheMoveElement(Element* ele) {
  if (!ele) return;
  ele->GetNode()->SetActive(false);
  elementPool.Give(ele);
}

eng::Node* GameManager::GetMat() {
  eng::Node* mat = TakeFrom(matPool, kMatKind, BoardLayer());
  if (mat) mat->SetActive(true);
  return mat;
}

void GameManager::CacheMat(eng::Node* mat) {
  if (!mat) return;
  mat->SetActive(false);
  matPool.Give(mat);
}

// Both are made once, under the HUD, with the first build, and kept for every later one.
void GameManager::BeforeBoardChange(bool build) {
  Hud* hud = UIManager::CurrentHud();
  if (hud && !hintGuide_) {
    eng::Node* node = eng::Instantiate(HintGuide::kPrefab, hud->GetNode());
    hintGuide_ = node ? node->GetComponent<HintGuide>() : nullptr;
    if (!hintGuide_) eng::Log::Error(std::string("GameManager: ") + HintGuide::kPrefab + " has no HintGuide");
  }
  if (hud && !deadEnd_) {
    eng::Node* node = eng::Instantiate(DeadEndNotice::kPrefab, hud->GetNode());
    deadEnd_ = node ? node->GetComponent<DeadEndNotice>() : nullptr;
    if (!deadEnd_)
      eng::Log::Error(std::string("GameManager: ") + DeadEndNotice::kPrefab + " has no DeadEndNotice");
  }
  if (HintGuide* hint = hintGuide_.Get()) {
    if (build)
      hint->OnLevelBuilt();
    else
      hint->BeforeBoardChange();
  }
  if (DeadEndNotice* deadEnd = deadEnd_.Get()) deadEnd->BeforeBoardChange(build);
}

HintGuide* GameManager::Hint() const { return hintGuide_.Get(); }

DeadEndNotice* GameManager::DeadEnd() const { return deadEnd_.Get(); }

int GameManager::FlightsInto(int index) const {
  // Uses find because operator[] would insert an entry for an index without flights, which a const
  // method cannot do.
  auto it = moveIndexMap.find(index);
  return it == moveIndexMap.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// Dump

void GameManager::Dump(nlohmann::json& out) const {
  nlohmann::json glasses = nlohmann::json::array();
  for (size_t i = 0; i < glassList.size(); ++i) {
    const Glass* glass = glassList[i];
    if (!glass) continue;
    nlohmann::json units = nlohmann::json::array();
    for (WaterType unit : glass->myWaterList) units.push_back(static_cast<int>(unit));
    glasses.push_back({{"index", static_cast<int>(i)},
                       {"units", std::move(units)},
                       {"complete", glass->isFinish},
                       {"lifted", glass->isMoveUp},
                       {"playing", glass->isPlayingAnim}});
  }
  out["glasses"] = std::move(glasses);
  out["selectIndex"] = selectIndex;
  out["curBackNum"] = curBackNum;
  out["pours"] = PoursTaken(*this);
  out["lastWin"] = lastWin.level > 0 ? nlohmann::json{{"level", lastWin.level},
                                                      {"pours", lastWin.pours},
                                                      {"par", lastWin.par.pours},
                                                      {"parProven", lastWin.par.proven},
                                                      {"best", lastWin.best}}
                                     : nlohmann::json(nullptr);
  out["moveElementNum"] = moveElementNum;
  out["boardScale"] = BoardLayer()->localScale.x;
  nlohmann::json flights = nlohmann::json::object();
  for (const auto& [index, count] : moveIndexMap) flights[std::to_string(index)] = count;
  out["moveIndexMap"] = std::move(flights);
  nlohmann::json pours = nlohmann::json::array();
  for (const MovePath& p : history) pours.push_back({{"src", p.src}, {"des", p.des}, {"num", p.num}});
  out["history"] = std::move(pours);
  const NoMovesHint* hint = ShownNoMovesHint();
  out["noMovesHint"] = hint ? nlohmann::json(hint->target) : nlohmann::json(nullptr);
  if (const HintGuide* guide = Hint()) guide->Dump(out["hint"]);
  if (const DeadEndNotice* deadEnd = DeadEnd()) deadEnd->Dump(out["deadEnd"]);
  out["pools"] = {
      {"glass", cacheGlassList.size()}, {"element", cacheElementList.size()}, {"mat", cacheMatList.size()}};
}
