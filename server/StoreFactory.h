#pragma once

#include <memory>
#include <string>

#include "GameStore.h"

namespace server {

// What a store is opened for: serving (the schema brought up to date first), the report
// (read only; the schema left as it is) or migrating alone.
enum class StoreUse { Serve, Report, Migrate };

// `db` is a SQLite file, or a PostgreSQL connection URI (postgresql://… or postgres://…).
// Nullptr with the reason. With StoreUse::Migrate, `applied` is the number of steps run.
std::unique_ptr<GameStore> OpenStore(const std::string& db, StoreUse use, std::string& error,
                                     int* applied = nullptr);

}  // namespace server
