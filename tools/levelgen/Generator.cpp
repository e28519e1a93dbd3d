#include "Generator.h"

#include "Par.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <tuple>

namespace levelkit {

namespace {

// One band: a run of levels of the same size whose deals get harder from first to last.
constexpr int BAND_LENGTH = 20;
// Bands until the board reaches its full size; later bands keep that size.
constexpr int BANDS_TO_FULL_SIZE = 30;
constexpr int COLOUR_COUNT = 20;
constexpr int MAX_GLASSES = LEVEL_MAX_GLASS_NUM;

std::uint64_t LevelSeed(std::uint64_t seed, int levelNumber) {
  std::uint64_t z = seed ^ (static_cast<std::uint64_t>(levelNumber) * 0xD1B54A32D192ED03ull);
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return z ^ (z >> 33);
}

bool HasCompleteGlass(const LevelInfoCfg& level) {
  for (const GlassInfoCfg& glass : level.b) {
    if (glass.c.size() == static_cast<std::size_t>(GLASS_CAPACITY) &&
        std::all_of(glass.c.begin(), glass.c.end(), [&](int unit) { return unit == glass.c.front(); })) {
      return true;
    }
  }
  return false;
}

struct Candidate {
  LevelInfoCfg level;
  SolveResult result;
  int deadEnds = 0;
  int order = 0;
};

// Longest random game; far beyond any solution, so only a game that circles ends here.
constexpr int PLAYOUT_MAX_POURS = 400;

}  // namespace

LevelShape ShapeForLevel(int levelNumber) {
  LevelShape shape;
  if (levelNumber <= 1) {
    shape.colours = 2;
    shape.empties = 0;
    shape.partials = 1;
    shape.hardness = 0;
    return shape;
  }
  const int band = (levelNumber - 2) / BAND_LENGTH;
  const int step = (levelNumber - 2) % BAND_LENGTH;
  shape.hardness = static_cast<double>(step) / (BAND_LENGTH - 1);
  shape.empties = 2;

  if (band == 0) {
    // The first levels teach by winning: two colours, then three, then four, with room to spare.
    shape.colours = 2 + step / 7;
    shape.partials = step < 7 ? 1 : 0;
    shape.hardness = 0;
    return shape;
  }
  const double progress = std::min(1.0, static_cast<double>(band) / BANDS_TO_FULL_SIZE);
  shape.colours = 4 + static_cast<int>(std::lround(progress * 9.0)) + (step >= BAND_LENGTH / 2 ? 1 : 0);
  // Partly filled glasses give room to manoeuvre; they thin out as the set goes on.
  shape.partials = progress < 0.2 ? 2 : (progress < 0.35 ? 1 : 0);
  if (progress >= 0.35 && progress < 0.5 && levelNumber % 2 == 0) {
    shape.partials = 1;
  }
  // Past the middle, every fourth level trades an empty glass for two partly filled ones:
  // the same board size with less free room.
  if (progress >= 0.5 && levelNumber % 4 == 1) {
    shape.empties = 1;
    shape.partials = 2;
  }
  // Once the board is full size, difficulty keeps rising through free room: from band 35
  // on, every fourth level has a single empty glass and a single partly filled one.
  if (band >= BANDS_TO_FULL_SIZE + 5 && levelNumber % 4 == 3) {
    shape.empties = 1;
    shape.partials = 1;
  }
  // A breather now and then: the band's first level, and every ninth level.
  if (step == 0) {
    shape.colours -= 2;
    shape.hardness = 0;
  } else if (levelNumber % 9 == 0) {
    shape.colours -= 1;
    shape.hardness = 0.1;
  }
  shape.colours = std::clamp(shape.colours, 2, MAX_GLASSES - shape.empties - shape.partials);
  return shape;
}

int DeadEndPercent(const Board& start, Prng& prng, int playouts) {
  if (playouts <= 0) {
    return 0;
  }
  int stuck = 0;
  std::vector<std::uint64_t> seen;
  Move moves[BOARD_MAX_GLASSES * BOARD_MAX_GLASSES];
  Move fresh[BOARD_MAX_GLASSES * BOARD_MAX_GLASSES];
  for (int game = 0; game < playouts; ++game) {
    Board board = start;
    seen.assign(1, Canonical(board.glasses, board.size).Hash());
    bool won = board.Won();
    for (int pour = 0; pour < PLAYOUT_MAX_POURS && !won; ++pour) {
      const int count = UsefulMoves(board, moves);
      // Like a casual player: pour onto a matching colour when one is on offer, and into
      // an empty glass only when there is nothing else.
      int freshCount = 0;
      for (int pass = 0; pass < 2 && freshCount == 0; ++pass) {
        for (int m = 0; m < count; ++m) {
          if ((board.glasses[moves[m].des] == 0) != (pass == 1)) {
            continue;
          }
          Board next = board;
          Pour(next.glasses[moves[m].src], next.glasses[moves[m].des]);
          const std::uint64_t hash = Canonical(next.glasses, next.size).Hash();
          if (std::find(seen.begin(), seen.end(), hash) == seen.end()) {
            fresh[freshCount++] = moves[m];
          }
        }
      }
      if (freshCount == 0) {
        break;
      }
      const Move move = fresh[prng.Below(static_cast<std::uint32_t>(freshCount))];
      Pour(board.glasses[move.src], board.glasses[move.des]);
      seen.push_back(Canonical(board.glasses, board.size).Hash());
      won = board.Won();
    }
    stuck += won ? 0 : 1;
  }
  return (stuck * 100 + playouts / 2) / playouts;
}

LevelInfoCfg TutorialLevel() {
  LevelInfoCfg level;
  level.b = {GlassInfoCfg{{1, 1, 1}}, GlassInfoCfg{{2, 2, 2}}, GlassInfoCfg{{1, 2}}};
  return level;
}

LevelInfoCfg DealLevel(const LevelShape& shape, Prng& prng) {
  int palette[COLOUR_COUNT];
  for (int i = 0; i < COLOUR_COUNT; ++i) {
    palette[i] = i + 1;
  }
  for (int i = 0; i < shape.colours; ++i) {
    std::swap(palette[i],
              palette[i + static_cast<int>(prng.Below(static_cast<std::uint32_t>(COLOUR_COUNT - i)))]);
  }

  const int filled = shape.colours + shape.partials;
  const int units = shape.colours * GLASS_CAPACITY;
  LevelInfoCfg level;
  for (;;) {
    std::vector<int> deck;
    deck.reserve(static_cast<std::size_t>(units));
    for (int i = 0; i < shape.colours; ++i) {
      deck.insert(deck.end(), GLASS_CAPACITY, palette[i]);
    }
    for (int i = units - 1; i > 0; --i) {
      std::swap(deck[static_cast<std::size_t>(i)], deck[prng.Below(static_cast<std::uint32_t>(i + 1))]);
    }
    // Every filled glass gets one unit, the rest go one by one to glasses with room.
    std::vector<int> heights(static_cast<std::size_t>(filled), 1);
    for (int left = units - filled; left > 0; --left) {
      int pick = static_cast<int>(prng.Below(static_cast<std::uint32_t>(filled)));
      while (heights[static_cast<std::size_t>(pick)] == GLASS_CAPACITY) {
        pick = (pick + 1) % filled;
      }
      ++heights[static_cast<std::size_t>(pick)];
    }
    level.b.assign(static_cast<std::size_t>(filled + shape.empties), GlassInfoCfg{});
    std::size_t next = 0;
    for (int g = 0; g < filled; ++g) {
      std::vector<int>& glass = level.b[static_cast<std::size_t>(g)].c;
      glass.assign(deck.begin() + static_cast<std::ptrdiff_t>(next),
                   deck.begin() + static_cast<std::ptrdiff_t>(next) + heights[static_cast<std::size_t>(g)]);
      next += static_cast<std::size_t>(heights[static_cast<std::size_t>(g)]);
    }
    // A glass complete at the start would celebrate while the board is built.
    if (!HasCompleteGlass(level)) {
      return level;
    }
  }
}

GeneratedLevel GenerateLevel(std::uint64_t seed, int levelNumber, const GeneratorOptions& options,
                             Solver& solver) {
  SolveOptions solveOptions;
  solveOptions.stateBudget = options.stateBudget;
  // Candidates are ranked by the states this order explores: the shipped set was made with it.
  solveOptions.order = SearchOrder::RunsOnly;

  GeneratedLevel out;
  out.number = levelNumber;
  if (levelNumber <= 1) {
    out.level = TutorialLevel();
    const SolveResult result = solver.Solve(out.level, solveOptions);
    out.solution = result.moves;
    out.statesExplored = result.statesExplored;
    Board board;
    std::string error;
    EncodeLevel(out.level, board, error);
    Prng prng(LevelSeed(seed, levelNumber));
    out.deadEnds = DeadEndPercent(board, prng, options.playouts);
  } else {
    Prng prng(LevelSeed(seed, levelNumber));
    LevelShape shape = ShapeForLevel(levelNumber);
    const int wanted = std::max(1, options.candidates);
    std::vector<Candidate> found;
    while (found.empty()) {
      for (int attempt = 0; attempt < wanted * 20 && static_cast<int>(found.size()) < wanted; ++attempt) {
        Candidate candidate;
        candidate.level = DealLevel(shape, prng);
        candidate.result = solver.Solve(candidate.level, solveOptions);
        candidate.order = attempt;
        if (candidate.result.status == SolveStatus::Solved) {
          Board board;
          std::string error;
          EncodeLevel(candidate.level, board, error);
          candidate.deadEnds = DeadEndPercent(board, prng, options.playouts);
          found.push_back(std::move(candidate));
        }
      }
      // Too tight a shape to deal solvable boards from: give it more room.
      if (found.empty()) {
        if (shape.empties < 2) {
          ++shape.empties;
        } else {
          shape.colours = std::max(2, shape.colours - 1);
        }
      }
    }
    std::sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) {
      return std::tuple(x.deadEnds, x.result.statesExplored, x.order) <
             std::tuple(y.deadEnds, y.result.statesExplored, y.order);
    });
    const auto pick =
        static_cast<std::size_t>(std::lround(shape.hardness * static_cast<double>(found.size() - 1)));
    Candidate& chosen = found[pick];
    out.level = std::move(chosen.level);
    out.solution = std::move(chosen.result.moves);
    out.statesExplored = chosen.result.statesExplored;
    out.deadEnds = chosen.deadEnds;
  }
  const ParResult par = FindPar(out.level, solver, options.parBudget);
  out.level.par = par.found ? par.pours : 0;
  out.level.parProven = par.proven;
  out.glasses = static_cast<int>(out.level.b.size());
  std::vector<int> seen;
  for (const GlassInfoCfg& glass : out.level.b) {
    if (glass.c.empty()) {
      ++out.empties;
    }
    for (int unit : glass.c) {
      if (std::find(seen.begin(), seen.end(), unit) == seen.end()) {
        seen.push_back(unit);
      }
    }
  }
  out.colours = static_cast<int>(seen.size());
  return out;
}

std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options) {
  std::vector<GeneratedLevel> levels(static_cast<std::size_t>(std::max(0, options.count)));
  std::atomic<int> next{0};
  auto work = [&] {
    Solver solver;
    for (int index = next++; index < options.count; index = next++) {
      levels[static_cast<std::size_t>(index)] = GenerateLevel(options.seed, index + 1, options, solver);
    }
  };
  const int jobs = std::clamp(options.jobs, 1, 64);
  std::vector<std::thread> workers;
  for (int j = 1; j < jobs; ++j) {
    workers.emplace_back(work);
  }
  work();
  for (std::thread& worker : workers) {
    worker.join();
  }
  return levels;
}

}  // namespace levelkit
