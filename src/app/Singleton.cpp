/*
 * Collects plain reset functions in a list built on first use and runs them in registration order.
 */
#include "app/Singleton.h"

#include <vector>

namespace singleton_detail {
namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void AddReset(void (*reset)()) { Resets().push_back(reset); }

void ResetAll() {
  for (auto* reset : Resets()) reset();
}
}  // namespace singleton_detail
