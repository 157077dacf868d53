// The server's fast save reader takes and refuses exactly what the game's general reader does.
#include "save_body.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_wire.h"

namespace plumbelle::server {
namespace {

// Puts the same texts through two readers and compares what comes out, with the wire functions as
// the reference. The first test compares whole request bodies: success, entries, base revision
// and, on refusal, the error. The second compares the check of a single record, where IsJsonFast
// is handed to the same wire function in place of its default check. The two tests share no state.
TEST(SaveBody, ReadsWhatTheGeneralReaderReads) {
  // The record goes into the save as text, so its quotes and backslashes are escaped a second
  // time, and a reader must undo exactly one layer to hand back the same record.
  const std::string record = nlohmann::json{{"elements", {{{"id", "x\"y\\\\z"}, {"level", 3}}}}, {"é", "☕"}}.dump();
  const std::string save = nlohmann::json{{"entries", {{"level", "3"}, {"gameboardKey", record}}}}.dump();
  const std::vector<std::string> bodies = {
      save,
      R"({"entries": {}})",
      R"({"other": 1, "entries": {"gems": "5"}})",
      R"({"entries": {"gems": "5", "gems": "6"}})",    // a key given twice: the last one
      R"({"entries": {"gems": "1"}, "entries": {"gold": "2"}})",
      R"({"entries": {"gems": 5}})",                  // values are texts
      R"({"entries": ["gems"]})",
      R"({"entries": null})",
      R"({"entry": {}})",
      R"([{"entries": {}}])",
      R"({"entries": {"gems": "5"})",                 // cut short
      R"({"entries": {"gems": "5"}} trailing)",
      "{\"entries\": {\"gems\": \"\xff\"}}",          // not UTF-8
      "",
      "null",
      R"({"entries": {"gems": "5"}, "base_revision": 3})",
      R"({"base_revision": 0, "entries": {}})",
      R"({"entries": {}, "base_revision": 1, "base_revision": 2})",
      R"({"entries": {}, "base_revision": 9223372036854775807})",
      R"({"entries": {}, "base_revision": 9223372036854775808})",  // beyond 64 bits
      R"({"entries": {}, "base_revision": -1})",
      R"({"entries": {}, "base_revision": 1.0})",
      R"({"entries": {}, "base_revision": "1"})",
      R"({"entries": {}, "base_revision": null})",
      R"({"entries": 5, "base_revision": "x"})",  // both wrong: the entries are named
  };
  for (const auto& body : bodies) {
    const auto general = wire::ReadSave(body);
    const auto fast = ReadSaveBody(body);
    // An ASSERT, because Value is dereferenced on both results next and holds nothing after a
    // refusal.
    ASSERT_EQ(fast.Ok(), general.Ok()) << body;
    if (general.Ok()) {
      EXPECT_EQ(fast.Value->Entries, general.Value->Entries) << body;
      EXPECT_EQ(fast.Value->BaseRevision, general.Value->BaseRevision) << body;
    } else {
      EXPECT_EQ(fast.Error.Code, BackendErrorCode::InvalidRequest) << body;
      EXPECT_EQ(fast.Error.Message, general.Error.Message) << body;
    }
  }
}

TEST(SaveBody, ChecksRecordsAsTheGeneralReaderDoes) {
  const std::vector<std::string> records = {
      R"({"elements": []})", R"([1, 2.5e3, -0, true, null, "\u00e9"])", "  7 ", R"({"a": {"b": [[]]}})",
      R"({"a": 1,})",        "{", "[1 2]",   "'text'",   "NaN",           "{} {}", "\"\xc3\x28\"",
      std::string(3000, '[') + std::string(3000, ']'),  // deeper than any save: refused by the fast reader only
  };
  for (const auto& record : records) {
    // 3000 opening and 3000 closing brackets make 6000 characters, a length no other record here
    // has. CheckSaveEntry answers with an empty text when it accepts, so a non-empty one is the
    // expected refusal.
    const bool deep = record.size() == 6000;
    const std::string general = wire::CheckSaveEntry("gameboardKey", record);
    const std::string fast = wire::CheckSaveEntry("gameboardKey", record, IsJsonFast);
    if (deep) {
      EXPECT_FALSE(fast.empty());
    } else {
      EXPECT_EQ(fast, general) << record;
    }
  }
}

}  // namespace
}  // namespace plumbelle::server
