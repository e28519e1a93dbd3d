#pragma once

#include <vector>

namespace server {

// One numbered step of the schema, written for each store; none where a step has nothing
// to do in that store. Steps are only ever added at the end: a database records the last
// one it has taken in `schema_version`, and a server runs the rest at start, all in one
// transaction, so a database is at one version or the next, never between.
struct Migration {
  int version;
  const char* what;
  const char* sqlite;
  const char* postgres;
};

const std::vector<Migration>& Migrations();
// The version a database reaches once every step has run.
int LatestSchemaVersion();

}  // namespace server
