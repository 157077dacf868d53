// The body of a save, read fast: a save is the server's most frequent call and its largest body (~24 KB of
// JSON whose three records are JSON texts again), so it goes through simdjson instead of the general reader.
// What it accepts and refuses is what wire::ReadSave and wire::CheckSaveEntry do; the tests hold both to it.
#pragma once

#include <string>
#include <string_view>

#include "data/backend.h"
#include "platform/backend/backend_wire.h"

namespace plumbelle::server {

// {"entries": {key: text, ...}, "base_revision": N} as an update (a key given twice: the last one; no
// "base_revision": none); InvalidRequest otherwise.
BackendResult<wire::SaveUpdate> ReadSaveBody(const std::string& body);
// True when `text` is one JSON value.
bool IsJsonFast(std::string_view text);

}  // namespace plumbelle::server
