// The store for more than one machine: PostgreSQL through libpq. Several server processes can share one
// database; a player's updates are serialised by a per-player transaction lock, so two servers never
// interleave one player's saves. A lost connection (a database restart) is reopened at the next call; the
// call that saw it fails with StorageFailure, which clients retry.
#pragma once

#include <string>

#include "store.h"

namespace plumbelle::server {

std::unique_ptr<PlayerStore> OpenPostgresStore(const std::string& url, std::string& error);

}  // namespace plumbelle::server
