// simdjson's DOM parser, one per thread: its buffers are reused from one request to the next.
#include "save_body.h"

#include <simdjson.h>

#include "platform/backend/backend_wire.h"

namespace plumbelle::server {

namespace {

// Parses JSON with one simdjson parser per thread, so threads share no buffers and need no lock.
// ReadSaveBody walks the parsed tree and copies what it needs into a SaveUpdate, while IsJsonFast
// only asks whether the parse succeeds. Each parse overwrites the thread's previous tree, so no
// element or string view may be kept past the next one.
simdjson::dom::parser& ThreadParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace

BackendResult<wire::SaveUpdate> ReadSaveBody(const std::string& body) {
  using Result = BackendResult<wire::SaveUpdate>;
  auto malformed = [] { return Result::Failure(BackendErrorCode::InvalidRequest, wire::kEntriesExpected); };
  simdjson::dom::element root;
  if (ThreadParser().parse(body.data(), body.size()).get(root) != simdjson::SUCCESS) return malformed();
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return malformed();
  simdjson::dom::object entries;
  simdjson::dom::element base;
  bool found = false, hasBase = false;
  // Of a member given twice the last one counts, as in the general reader.
  for (auto member : object) {
    if (member.key == "base_revision") {
      // Only remembered here and checked after the loop, so a bad revision that a later one
      // replaces does not count; an "entries" that is no object fails at once.
      base = member.value;
      hasBase = true;
    }
    if (member.key != "entries") continue;
    if (member.value.get_object().get(entries) != simdjson::SUCCESS) return malformed();
    found = true;
  }
  if (!found) return malformed();
  wire::SaveUpdate out;
  for (auto entry : entries) {
    std::string_view text;
    if (entry.value.get_string().get(text) != simdjson::SUCCESS) return malformed();
    // Key and text are views into the parser's buffers, hence the copies.
    out.Entries.insert_or_assign(std::string(entry.key), std::string(text));
  }
  if (hasBase) {
    std::int64_t revision = -1;
    if (base.get_int64().get(revision) != simdjson::SUCCESS || revision < 0) {
      return Result::Failure(BackendErrorCode::InvalidRequest, wire::kBaseRevisionExpected);
    }
    out.BaseRevision = revision;
  }
  return Result::Success(std::move(out));
}

bool IsJsonFast(std::string_view text) {
  simdjson::dom::element ignored;
  return ThreadParser().parse(text.data(), text.size()).get(ignored) == simdjson::SUCCESS;
}

}  // namespace plumbelle::server
