/*
 * Turns one or two runs of the caller's solver into a single par result, the second run made only
 * when the first exhausts its budget.
 */
#include "Par.h"

namespace levelkit {

ParResult FindPar(const LevelInfoCfg& level, Solver& solver, std::uint32_t stateBudget) {
  ParResult par;
  SolveOptions options;
  options.stateBudget = stateBudget;
  options.heuristicWeight = 1;
  SolveResult result = solver.Solve(level, options);
  par.statesExplored = result.statesExplored;
  // Set before the retry overwrites result, so a line found at weight 2 stays unproven.
  par.proven = result.status == SolveStatus::Solved;
  if (result.status == SolveStatus::BudgetExhausted) {
    options.heuristicWeight = 2;
    result = solver.Solve(level, options);
    // Adds both runs, so the total can exceed one stateBudget.
    par.statesExplored += result.statesExplored;
  }
  if (result.status != SolveStatus::Solved) {
    par.error =
        std::string(SolveStatusName(result.status)) + (result.error.empty() ? "" : ": " + result.error);
    // Here pours is still 0, and GenerateLevel stores that as the par.
    return par;
  }
  par.found = true;
  par.pours = static_cast<int>(result.moves.size());
  return par;
}

}  // namespace levelkit
