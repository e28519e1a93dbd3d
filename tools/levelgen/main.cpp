// levelgen: makes the shipped level set and its difficulty report, and solves level files.
//
//   levelgen generate [--seed N] [--count N] [--jobs N] [--candidates N] [--budget N]
//                     [--out FILE] [--csv FILE] [--svg FILE]
//   levelgen solve FILE [--budget N] [--weight N]
//   levelgen par FILE [--budget N] [--out FILE]
//
// The same generate command gives the same files byte for byte, whatever --jobs is.
#include "DifficultyReport.h"
#include "Generator.h"
#include "Par.h"
#include "puzzle/Solver.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace levelkit;

// Returns 2 so that callers can end with `return Usage();`. The exit codes are 2 for a bad command
// line, 1 when files or levels fail, and 0 for success.
int Usage() {
  std::cerr << "usage:\n"
               "  levelgen generate [--seed N] [--count N] [--jobs N] [--candidates N] [--budget N]\n"
               "                    [--out FILE] [--csv FILE] [--svg FILE]\n"
               "                    [--par-budget N]\n"
               "  levelgen solve FILE [--budget N] [--weight N]\n"
               "  levelgen par FILE [--budget N] [--out FILE]\n";
  return 2;
}

// The whole text has to be a number that fits T. from_chars stops at the first character it can't
// use, so "12x" leaves ptr at the x and fails the end test, although out already holds 12. Callers
// must therefore drop out when this returns false. A leading "+" is refused, as is a minus sign
// when T is unsigned.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps "\n" from becoming "\r\n" on Windows, which would make the output differ
  // between machines.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing before the test flushes the buffered text, so an error that only shows up then, such
  // as a full disk, is still seen by `!file`.
  file.close();
  if (!file) {
    std::cerr << "levelgen: cannot write " << path << "\n";
    return false;
  }
  return true;
}

// Leaves text alone when the file can't be opened. An empty file counts as read and gives an empty
// string, which is left for the parser to judge.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

// A level file read and parsed; false, said on stderr, when it cannot be.
bool ReadLevelFile(const std::string& path, LevelListCfg& list) {
  std::string text;
  if (!ReadFile(path, text)) {
    std::cerr << "levelgen: cannot read " << path << "\n";
    return false;
  }
  std::string error;
  if (!ParseLevelListCfg(text, list, error)) {
    std::cerr << "levelgen: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// Reads "--name value" pairs; false on an unknown name or a bad number.
struct Args {
  // The views point into argv, which lives as long as the program, so nothing is copied here.
  std::vector<std::string_view> positional;
  // Kept in command-line order with repeats. The commands apply them in turn, so "--seed 1 --seed
  // 2" ends up with 2.
  std::vector<std::pair<std::string_view, std::string_view>> named;

  // Only splits the arguments, and fails only when a trailing "--name" has no value after it.
  // Which names exist and what their values may be is decided by each command.
  bool Parse(int argc, char** argv, int from) {
    for (int i = from; i < argc; ++i) {
      const std::string_view arg = argv[i];
      if (arg.starts_with("--")) {
        if (i + 1 >= argc) {
          std::cerr << "levelgen: " << arg << " needs a value\n";
          return false;
        }
        // The next argument is taken whatever it looks like, so "--seed -5" pairs seed with "-5",
        // and "--out --csv" names a file "--csv".
        named.emplace_back(arg.substr(2), argv[++i]);
      } else {
        positional.push_back(arg);
      }
    }
    return true;
  }
};

int Generate(const Args& args) {
  GeneratorOptions options;
  std::string out;
  std::string csv;
  std::string svg;
  for (const auto& [name, value] : args.named) {
    // Stays true for the text options, which accept any value. Only the numeric branches can clear
    // it.
    bool ok = true;
    if (name == "seed") {
      // Unlike the counts and budgets below, the seed has no lower bound, so 0 is accepted.
      ok = ReadNumber(value, options.seed);
    } else if (name == "count") {
      ok = ReadNumber(value, options.count) && options.count >= 1;
    } else if (name == "jobs") {
      ok = ReadNumber(value, options.jobs) && options.jobs >= 1;
    } else if (name == "candidates") {
      ok = ReadNumber(value, options.candidates) && options.candidates >= 1;
    } else if (name == "budget") {
      ok = ReadNumber(value, options.stateBudget) && options.stateBudget >= 1;
    } else if (name == "par-budget") {
      ok = ReadNumber(value, options.parBudget) && options.parBudget >= 1;
    } else if (name == "out") {
      out = value;
    } else if (name == "csv") {
      csv = value;
    } else if (name == "svg") {
      svg = value;
    } else {
      std::cerr << "levelgen: unknown option --" << name << "\n";
      return Usage();
    }
    if (!ok) {
      std::cerr << "levelgen: --" << name << " wants a positive whole number, not \"" << value << "\"\n";
      return 2;
    }
  }
  if (!args.positional.empty()) {
    return Usage();
  }

  const auto started = std::chrono::steady_clock::now();
  const std::vector<GeneratedLevel> levels = GenerateLevels(options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  LevelListCfg list;
  std::vector<LevelRow> rows;
  // One pass fills both lists, so row n of the reports describes level n of the level file.
  for (const GeneratedLevel& level : levels) {
    list.a.push_back(level.level);
    rows.push_back(RowOf(level));
  }
  const std::string text = WriteLevelListCfgByLine(list);
  if (out.empty()) {
    std::cout << text;
  } else if (!WriteFile(out, text)) {
    return 1;
  }
  // An empty path means the report wasn't asked for. The level list has already been written by
  // now, so a failure here returns 1 but leaves that output in place.
  if (!csv.empty() && !WriteFile(csv, WriteLevelsCsv(rows))) {
    return 1;
  }
  if (!svg.empty() && !WriteFile(svg, WriteDifficultySvg(rows))) {
    return 1;
  }
  // Goes to stderr because stdout may be carrying the level list, and because the time changes
  // from run to run.
  std::fprintf(stderr, "levelgen: %d levels in %.1f s on %d jobs\n", options.count, seconds, options.jobs);
  return 0;
}

// Prints one CSV row per level on stdout and the totals on stderr. It returns 0 only when every
// level was solved, so a script can use it as a check.
int Solve(const Args& args) {
  if (args.positional.size() != 1) {
    return Usage();
  }
  SolveOptions options;
  for (const auto& [name, value] : args.named) {
    bool ok = true;
    if (name == "budget") {
      ok = ReadNumber(value, options.stateBudget) && options.stateBudget >= 1;
    } else if (name == "weight") {
      ok = ReadNumber(value, options.heuristicWeight) && options.heuristicWeight >= 1;
    } else {
      std::cerr << "levelgen: unknown option --" << name << "\n";
      return Usage();
    }
    if (!ok) {
      std::cerr << "levelgen: --" << name << " wants a positive whole number, not \"" << value << "\"\n";
      return 2;
    }
  }
  const std::string path(args.positional.front());
  LevelListCfg list;
  if (!ReadLevelFile(path, list)) {
    return 1;
  }
  Solver solver;
  std::uint64_t states = 0;
  int failed = 0;
  const auto started = std::chrono::steady_clock::now();
  std::cout << "level,status,solution_length,states_explored\n";
  for (std::size_t i = 0; i < list.a.size(); ++i) {
    const SolveResult result = solver.Solve(list.a[i], options);
    states += result.statesExplored;
    // Any status other than Solved counts as a failure, but the loop goes on so that each level
    // gets its row.
    failed += result.status == SolveStatus::Solved ? 0 : 1;
    std::cout << i + 1 << ',' << SolveStatusName(result.status) << ',' << result.moves.size() << ','
              << result.statesExplored << '\n';
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The cast makes the argument match %llu on platforms where uint64_t is another type. The rate
  // falls back to 0 when the clock measured no time.
  std::fprintf(stderr, "levelgen: %zu levels, %d not solved, %llu states in %.3f s (%.0f states/s)\n",
               list.a.size(), failed, static_cast<unsigned long long>(states), seconds,
               seconds > 0 ? static_cast<double>(states) / seconds : 0.0);
  return failed == 0 ? 0 : 1;
}

// Writes each level's fewest pours into the file's "par" (and "parProven": false where only the
// best line found is known); nothing is written when a level has no winning line.
int Par(const Args& args) {
  if (args.positional.size() != 1) {
    return Usage();
  }
  std::uint32_t budget = 10'000'000;
  std::string out;
  for (const auto& [name, value] : args.named) {
    if (name == "budget") {
      if (!ReadNumber(value, budget) || budget < 1) {
        std::cerr << "levelgen: --budget wants a positive whole number, not \"" << value << "\"\n";
        return 2;
      }
    } else if (name == "out") {
      out = value;
    } else {
      std::cerr << "levelgen: unknown option --" << name << "\n";
      return Usage();
    }
  }
  const std::string path(args.positional.front());
  LevelListCfg list;
  if (!ReadLevelFile(path, list)) {
    return 1;
  }
  Solver solver;
  int unproven = 0;
  int failed = 0;
  std::uint64_t states = 0;
  const auto started = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < list.a.size(); ++i) {
    const ParResult par = FindPar(list.a[i], solver, budget);
    states += par.statesExplored;
    if (!par.found) {
      std::cerr << "levelgen: " << path << ": level " << i + 1 << " has no par: " << par.error << "\n";
      ++failed;
      // Carries on after a failure so that one run names every level without a par.
      continue;
    }
    unproven += par.proven ? 0 : 1;
    list.a.SetPar(i, par.pours, par.proven);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "levelgen: %zu levels, %d pars not proven, %d without a par, %llu states in %.2f s\n",
               list.a.size(), unproven, failed, static_cast<unsigned long long>(states), seconds);
  // Tested before any output, so a file named by --out is left untouched when even one level
  // failed.
  if (failed > 0) {
    return 1;
  }
  const std::string written = WriteLevelListCfgByLine(list);
  if (out.empty()) {
    std::cout << written;
    return 0;
  }
  // The input was read in full and closed before this point, so --out may name the same file to
  // update it in place.
  return WriteFile(out, written) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return Usage();
  }
  const std::string_view command = argv[1];
  Args args;
  // Parsing starts after the command word. "levelgen --help" therefore has "--help" as its command
  // and falls through to the usage text.
  if (!args.Parse(argc, argv, 2)) {
    return 2;
  }
  if (command == "generate") {
    return Generate(args);
  }
  if (command == "solve") {
    return Solve(args);
  }
  if (command == "par") {
    return Par(args);
  }
  return Usage();
}
