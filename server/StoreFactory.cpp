/*
 * Chooses the backend from the form of `db`; reports skip migration on either one, and only
 * serving gets PostgreSQL's full POOL_SIZE, other uses 2.
 */
#include "StoreFactory.h"

#include "PgStore.h"
#include "SqliteStore.h"

namespace server {

std::unique_ptr<GameStore> OpenStore(const std::string& db, StoreUse use, std::string& error, int* applied) {
  if (PgStore::IsUri(db))
    return PgStore::Open(db, error, /*migrate=*/use != StoreUse::Report,
                         use == StoreUse::Serve ? PgStore::POOL_SIZE : 2, applied);
  return SqliteStore::Open(db, error, use == StoreUse::Report, applied);
}

}  // namespace server
