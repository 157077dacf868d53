/*
 * Feeds ReadJson texts that sit exactly at its depth and size limits and texts one step beyond,
 * and checks the reported problem.
 */
#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace plumbelle {
namespace {

// Nested(3) gives [[[]]], which is valid JSON three levels deep.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A text of exactly `bytes` bytes: a string value padded to size.
std::string OfSize(std::size_t bytes) { return "\"" + std::string(bytes - 2, 'x') + "\""; }

TEST(ReadJson, TakesATextRightAtEachLimitAndRefusesOneBeyond) {
  const JsonLimits limits;
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // "" when the text is read
  };
  // Objects and arrays share one depth count: an object around 63 arrays makes 64 levels and is
  // read, and around 64 arrays it is refused.
  const Case cases[] = {
      {"deepest allowed", Nested(limits.maxDepth), ""},
      {"one level deeper", Nested(limits.maxDepth + 1), "nested deeper than 64 levels"},
      {"objects count as levels", std::string(R"({"a":)") + Nested(limits.maxDepth - 1) + "}", ""},
      {"one object level deeper", std::string(R"({"a":)") + Nested(limits.maxDepth) + "}", "nested deeper"},
      {"brackets in a string do not count", "[\"" + std::string(100, '[') + "\"]", ""},
      {"nor after an escaped quote in it", "[\"\\\"" + std::string(100, '[') + "\"]", ""},
      {"largest allowed", OfSize(limits.maxBytes), ""},
      {"one byte larger", OfSize(limits.maxBytes + 1), "larger than 4194304 bytes"},
  };
  for (const Case& c : cases) {
    const auto read = ReadJson(c.text);
    if (*c.problem == '\0') {
      EXPECT_TRUE(read) << c.name << ": " << read.problem;
    } else {
      EXPECT_FALSE(read) << c.name;
      // Matches part of the message, so a case may give just its beginning.
      EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.name << ": " << read.problem;
    }
  }
}

}  // namespace
}  // namespace plumbelle
