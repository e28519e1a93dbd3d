#include "Migrations.h"

namespace server {

const std::vector<Migration>& Migrations() {
  // Version 1 in SQLite adopts a database made before versions were kept (IF NOT EXISTS).
  static const std::vector<Migration> steps = {
      {1, "accounts, device links, feedback, level times",
       R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  userId TEXT PRIMARY KEY,
  record TEXT NOT NULL,
  updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  deviceId TEXT PRIMARY KEY,
  userId TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY,
  userId TEXT NOT NULL,
  text TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS level_times (
  id INTEGER PRIMARY KEY,
  userId TEXT NOT NULL,
  level INTEGER NOT NULL,
  time_ms INTEGER NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS level_times_by_level ON level_times(level);
)sql",
       R"sql(
CREATE TABLE accounts (
  userId TEXT PRIMARY KEY,
  record TEXT NOT NULL,
  updated BIGINT NOT NULL
);
CREATE TABLE devices (
  deviceId TEXT PRIMARY KEY,
  userId TEXT NOT NULL
);
CREATE TABLE feedback (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  userId TEXT NOT NULL,
  text TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE TABLE level_times (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  userId TEXT NOT NULL,
  level INTEGER NOT NULL,
  time_ms INTEGER NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX level_times_by_level ON level_times(level);
)sql"},
      // Instances over one database share the replay rule's nonces. Unlogged: no disk flush
      // per request; a crash of the database empties it, which reopens the window for
      // requests of the last ten minutes only. One SQLite server keeps its nonces in memory.
      {2, "the nonces of the replay rule, shared by every instance", nullptr,
       R"sql(
CREATE UNLOGGED TABLE nonces (
  nonce TEXT PRIMARY KEY,
  at BIGINT NOT NULL
);
CREATE INDEX nonces_by_time ON nonces(at);
)sql"},
  };
  return steps;
}

int LatestSchemaVersion() { return Migrations().back().version; }

}  // namespace server
