#pragma once
#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one stops the run as a crash would, so the
// fuzzer keeps the input and the replay test fails on it.
inline void FuzzCheck(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}
