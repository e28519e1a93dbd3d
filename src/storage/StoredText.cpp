/*
 * Names the fault of a stored value that is not a text, and finds an unused key to keep a backup
 * under.
 */
#include "storage/StoredText.h"

#include "engine/platform/Prefs.h"

std::string NotATextFault(eng::KvStore::ValueType type) {
  switch (type) {
    case eng::KvStore::ValueType::Int:
      return "stored as an integer, not as a text";
    case eng::KvStore::ValueType::Float:
      return "stored as a float, not as a text";
    case eng::KvStore::ValueType::Blob:
      return "stored as a blob, not as a text";
    case eng::KvStore::ValueType::Null:
      return "stored as null, not as a text";
    default:
      return {};
  }
}

std::string FreeBackupKey(const std::string& base) {
  std::string key = base;
  // With base and base_2 taken, the loop stops at base_3.
  for (int n = 2; eng::Prefs::HasKey(key); ++n) key = base + "_" + std::to_string(n);
  return key;
}
