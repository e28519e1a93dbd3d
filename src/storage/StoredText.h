#pragma once

#include <string>

#include "engine/platform/KvStore.h"

// What the values the game keeps as texts share when one does not read.

// The fault of a stored value that is not a text; empty for a text.
std::string NotATextFault(eng::KvStore::ValueType type);

// The first of `base`, `base`_2, `base`_3, ... not yet in the store, so an earlier backup of
// a value that did not read is never overwritten.
std::string FreeBackupKey(const std::string& base);
