#pragma once

#include "Prng.h"
#include "puzzle/Solver.h"
#include "puzzle/LevelCfg.h"

#include <cstdint>
#include <vector>

namespace levelkit {

// What a level is made of before its units are dealt.
struct LevelShape {
  int colours = 2;
  // Glasses that start empty; they stand last on the board.
  int empties = 1;
  // Glasses that start with units but fewer than four, beyond one glass per colour: the
  // units of `colours` colours are spread over colours + partials glasses.
  int partials = 0;
  // 0 picks the easiest of the candidates dealt for the level, 1 the hardest.
  double hardness = 0.5;

  int Glasses() const { return colours + partials + empties; }
};

// The shape of a level by its number (1 = the first level). Only the number decides it, so
// a longer set starts with the same levels as a shorter one.
LevelShape ShapeForLevel(int levelNumber);

struct GeneratorOptions {
  std::uint64_t seed = 1;
  int count = 1000;
  // Worker threads; the output does not depend on it.
  int jobs = 1;
  // Deals solved per level; the level is picked among them by its shape's hardness.
  int candidates = 10;
  // A deal whose solver run needs more distinct states than this is dropped.
  std::uint32_t stateBudget = 1'500'000;
  // Random games played on each solved deal to measure its dead ends.
  int playouts = 48;
  // States the shortest search may keep to prove a level's par (FindPar).
  std::uint32_t parBudget = 10'000'000;
};

struct GeneratedLevel {
  LevelInfoCfg level;
  int number = 0;
  int glasses = 0;
  int colours = 0;
  int empties = 0;
  std::vector<Move> solution;
  std::uint64_t statesExplored = 0;
  // Percent of random playouts that get stuck (see DeadEndPercent).
  int deadEnds = 0;
};

// How easy it is to get lost in a level: the percent of `playouts` random games that end
// with no pour left that leads to a board not yet seen in that game, before winning. Each
// game pours at random among the solver's useful pours, onto a matching colour when it can.
int DeadEndPercent(const Board& start, Prng& prng, int playouts);

// The first level, made for the pour tutorial: lift glass 2, pour onto glass 1 (which
// completes it), lift glass 2 again and pour onto glass 0, which wins.
LevelInfoCfg TutorialLevel();

// Deals one level of `shape` from `prng`: colours drawn from all 20, no glass complete at
// the start. It is not solved here.
LevelInfoCfg DealLevel(const LevelShape& shape, Prng& prng);

// Level `levelNumber` of the set made from `seed`, proven solvable by `solver` without the
// extra glass, with its par. Deterministic in (seed, levelNumber, candidates, stateBudget,
// parBudget).
GeneratedLevel GenerateLevel(std::uint64_t seed, int levelNumber, const GeneratorOptions& options,
                             Solver& solver);

// Levels 1 .. options.count, in order, made on options.jobs threads.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options);

}  // namespace levelkit
