// The solver service as the game meets it: a board asked for, an answer that is pending until
// the worker has it, and a hint that, followed pour by pour under the plain rules of play, wins.
#include "puzzle/SolverService.h"

#include "PlainRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace levelkit;
using State = SolveAnswer::State;

Board Packed(const plain::Glasses& glasses) {
  Board board;
  std::string error;
  EXPECT_TRUE(BoardFromGlasses(glasses, board, error)) << error;
  return board;
}

// Asks until the worker has answered.
SolveAnswer Ask(SolverService& service, const plain::Glasses& glasses) {
  SolveAnswer answer = service.Query(Packed(glasses));
  if (answer.state == State::Pending) {
    service.WaitIdle();
    answer = service.Query(Packed(glasses));
  }
  return answer;
}

// Follows only the service's hints from `glasses`; an empty string when they won, else what
// went wrong. Every hint must be a pour the game allows, and the line must shorten: by exactly
// one along a shortest line.
std::string FollowHints(SolverService& service, plain::Glasses glasses) {
  for (int step = 0; step < 200; ++step) {
    const SolveAnswer answer = Ask(service, glasses);
    if (answer.state != State::Winnable) {
      return "step " + std::to_string(step) + ": no winning answer";
    }
    if (plain::Won(glasses)) {
      return answer.pours == 0 ? "" : "won, yet " + std::to_string(answer.pours) + " pours to go";
    }
    if (!plain::Pour(glasses, answer.next.src, answer.next.des)) {
      return "step " + std::to_string(step) + ": the hint " + std::to_string(answer.next.src) + " -> " +
             std::to_string(answer.next.des) + " is not a pour";
    }
    const SolveAnswer after = Ask(service, glasses);
    if (after.state != State::Winnable || after.pours > answer.pours - 1 ||
        (answer.shortest && after.pours != answer.pours - 1)) {
      return "step " + std::to_string(step) + ": the line did not shorten by one";
    }
  }
  return "no win in 200 hints";
}

class ShippedLevelHints : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(ParseLevelListCfg(plain::ReadFile(CUPFUL_LEVEL_FILE), levels, error)) << error;
  }
  static plain::Glasses Level(std::size_t index) { return plain::FromLevel(levels.a[index]); }
  static inline LevelListCfg levels;
};

// The service's default budget is chosen for this: a shortest line from every level's start.
TEST_F(ShippedLevelHints, EveryStartHasAShortestLineWithinTheDefaultBudget) {
  Solver solver;
  for (std::size_t i = 0; i < levels.a.size(); ++i) {
    const SolveResult result = solver.Solve(levels.a[i], SolverService::DefaultOptions());
    ASSERT_EQ(result.status, SolveStatus::Solved)
        << "level " << i + 1 << ": " << SolveStatusName(result.status);
    EXPECT_EQ(static_cast<int>(result.moves.size()), levels.a.Par(i)) << "level " << i + 1;
  }
}

TEST_F(ShippedLevelHints, FollowingOnlyHintsFromTheStartWins) {
  SolverService service;
  std::vector<std::size_t> sample;
  for (std::size_t i = 0; i < 20; ++i) sample.push_back(i);
  for (std::size_t i = 20; i < levels.a.size(); i += 97) sample.push_back(i);
  sample.push_back(levels.a.size() - 1);
  for (std::size_t i : sample) {
    EXPECT_EQ(FollowHints(service, Level(i)), "") << "level " << i + 1;
  }
}

TEST_F(ShippedLevelHints, AHintFromAPositionReachedByRandomPoursWins) {
  SolverService service;
  std::mt19937 random(24);
  int winnable = 0;
  for (int round = 0; round < 40; ++round) {
    const auto index = static_cast<std::size_t>(random() % levels.a.size());
    plain::Glasses glasses = Level(index);
    const int pours = static_cast<int>(random() % 12);
    for (int p = 0; p < pours; ++p) {
      const int size = static_cast<int>(glasses.size());
      std::vector<std::pair<int, int>> legal;
      for (int s = 0; s < size; ++s) {
        for (int d = 0; d < size; ++d) {
          plain::Glasses probe = glasses;
          if (plain::Pour(probe, s, d)) legal.emplace_back(s, d);
        }
      }
      if (legal.empty()) break;
      const auto [s, d] = legal[random() % legal.size()];
      plain::Pour(glasses, s, d);
    }
    const SolveAnswer answer = Ask(service, glasses);
    SCOPED_TRACE("level " + std::to_string(index + 1) + " after " + std::to_string(pours) + " pours");
    ASSERT_NE(answer.state, State::Pending);
    if (answer.state == State::Winnable) {
      ++winnable;
      EXPECT_EQ(FollowHints(service, glasses), "");
    }
  }
  EXPECT_GT(winnable, 20) << "random pours rarely leave a shipped level unwinnable";
}

// Level 649's shortest line takes 295,646 states to find (the most of any start); a weight-3
// search finds a longer one in a few hundred.
constexpr std::size_t SLOW_LEVEL = 648;

// Where the shortest search runs out, the faster one answers, and says its line may be longer.
TEST_F(ShippedLevelHints, ABudgetTooSmallForTheShortestLineGetsALongerOne) {
  SolveOptions options = SolverService::DefaultOptions();
  options.stateBudget = 200'000;
  SolverService service(options);
  const SolveAnswer answer = Ask(service, Level(SLOW_LEVEL));
  EXPECT_EQ(answer.state, State::Winnable);
  EXPECT_FALSE(answer.shortest);
  EXPECT_GT(answer.pours, levels.a.Par(SLOW_LEVEL));
  EXPECT_EQ(FollowHints(service, Level(SLOW_LEVEL)), "");
}

// While the worker is on a long search, only the newest boards wait: the player has left the
// older ones behind, and they are dropped unanswered.
TEST_F(ShippedLevelHints, OnlyTheNewestBoardsWait) {
  SolveOptions options = SolverService::DefaultOptions();
  options.stateBudget = 200'000;
  SolverService service(options);
  ASSERT_EQ(service.Query(Packed(Level(SLOW_LEVEL))).state, State::Pending);
  while (service.Waiting() > 0) std::this_thread::yield();
  std::vector<plain::Glasses> boards;
  for (int n = 1; n <= static_cast<int>(SolverService::MAX_QUEUED) + 1; ++n) {
    // Won in one pour each, each a board of its own: n empty glasses beside.
    plain::Glasses board{{1, 1, 1}, {1}};
    board.resize(static_cast<std::size_t>(2 + n));
    boards.push_back(board);
    EXPECT_EQ(service.Query(Packed(board)).state, State::Pending);
  }
  EXPECT_EQ(service.Waiting(), SolverService::MAX_QUEUED);
  service.WaitIdle();
  EXPECT_EQ(service.Query(Packed(boards.front())).state, State::Pending) << "the oldest is dropped";
  for (std::size_t i = 1; i < boards.size(); ++i) {
    EXPECT_EQ(service.Query(Packed(boards[i])).state, State::Winnable) << "board " << i;
  }
}

// Going with a search under way stops it and joins the worker.
TEST_F(ShippedLevelHints, TheServiceGoesWhileTheWorkerSearches) {
  SolveOptions options = SolverService::DefaultOptions();
  options.stateBudget = 50'000'000;
  auto service = std::make_unique<SolverService>(options);
  EXPECT_EQ(service->Query(Packed(Level(SLOW_LEVEL))).state, State::Pending);
  while (service->Waiting() > 0) std::this_thread::yield();
  service.reset();
}

// The hint is in the asked board's own glass order, whatever order the same glasses stand in.
TEST(SolverService, TheHintNamesTheAskedBoardsOwnGlasses) {
  SolverService service;
  plain::Glasses glasses{{1, 2, 1, 2}, {2, 1, 2, 3}, {}, {3, 3, 1}, {3}, {}};
  std::mt19937 random(5);
  for (int round = 0; round < 6; ++round) {
    std::shuffle(glasses.begin(), glasses.end(), random);
    EXPECT_EQ(FollowHints(service, glasses), "") << "round " << round;
  }
}

// The cache is bounded: once as many boards again have been answered, the first is asked anew.
TEST(SolverService, ForgetsTheOldestAnswersPastItsBound) {
  SolverService service;
  std::mt19937 random(11);
  std::set<std::array<GlassCode, BOARD_MAX_GLASSES>> dealt;
  plain::Glasses first;
  while (dealt.size() < SolverService::MAX_CACHED + 200) {
    std::vector<int> deck{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    std::shuffle(deck.begin(), deck.end(), random);
    plain::Glasses glasses(6);
    for (std::size_t g = 0; g < 4; ++g) glasses[g].assign(deck.begin() + 4 * g, deck.begin() + 4 * g + 4);
    const Board board = Packed(glasses);
    if (!dealt.insert(Canonical(board.glasses, board.size).glasses).second) continue;
    if (first.empty()) first = glasses;
    ASSERT_NE(Ask(service, glasses).state, State::Pending);
  }
  EXPECT_EQ(service.Query(Packed(first)).state, State::Pending);
}

struct VerdictCase {
  const char* name;
  plain::Glasses glasses;
  std::uint32_t budget;
  State state;
};

class SolverVerdict : public testing::TestWithParam<VerdictCase> {};

// Unwinnable only with proof: a budget too small says Unknown, never Unwinnable.
TEST_P(SolverVerdict, IsProvenOrUnknown) {
  const VerdictCase& c = GetParam();
  SolveOptions options = SolverService::DefaultOptions();
  options.stateBudget = c.budget;
  SolverService service(options);
  EXPECT_EQ(Ask(service, c.glasses).state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverVerdict,
    testing::Values(
        // No pour at all is left.
        VerdictCase{"stuck", {{1, 2, 1, 2}, {2, 1, 2, 1}}, 1000, State::Unwinnable},
        // Pours are left (20 boards can be reached), none of them wins.
        VerdictCase{"pours_left", {{2, 2, 3}, {2, 3, 1, 3}, {1, 2, 1, 3}, {1}}, 100000, State::Unwinnable},
        VerdictCase{"winnable", {{1, 2, 1, 2}, {2, 1, 2, 1}, {}, {}}, 100000, State::Winnable},
        // The same board with too small a budget for either search.
        VerdictCase{"budget", {{2, 2, 3}, {2, 3, 1, 3}, {1, 2, 1, 3}, {1}}, 3, State::Unknown},
        VerdictCase{"won", {{4, 4, 4, 4}, {}}, 1, State::Winnable}),
    [](const testing::TestParamInfo<VerdictCase>& param) { return std::string(param.param.name); });

}  // namespace
