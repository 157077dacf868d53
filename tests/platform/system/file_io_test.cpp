/*
 * Exercises the file helpers on real files, each test in a directory of its own from TempDir. A
 * write must replace the old content completely or report an error that names the path. A read
 * must tell a missing file from one it cannot read, and a damaged file is renamed rather than
 * lost.
 */
#include "platform/system/file_io.h"

#include <gtest/gtest.h>

#include "../platform_test_support.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

TEST(AtomicWriteFile, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  // The directory nested does not exist yet, so the first write has to create it.
  const auto path = dir / "nested" / "state.json";
  ASSERT_TRUE(AtomicWriteFile(path, "first version, rather long"));
  // Six bytes over twenty-six: a write that left the old tail in place would show up in the
  // comparison.
  ASSERT_TRUE(AtomicWriteFile(path, "second"));
  EXPECT_EQ(ReadFile(path), "second");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "nested")) ++files;
  EXPECT_EQ(files, 1);
}

TEST(AtomicWriteFile, FailureNamesThePathAndKeepsTheOldFile) {
  TempDir dir;
  const auto path = dir / "state.json";
  ASSERT_TRUE(AtomicWriteFile(path, "old"));
  std::filesystem::create_directory(dir / "taken");
  auto result = AtomicWriteFile(dir / "taken", "new");  // a directory stands where the file should go
  EXPECT_FALSE(result);
  EXPECT_NE(result.Error.find((dir / "taken").string()), std::string::npos) << result.Error;
  EXPECT_EQ(ReadFile(path), "old");
}

TEST(ReadTextFile, TellsAMissingFileFromAnUnreadableOne) {
  TempDir dir;
  auto missing = ReadTextFile(dir / "none");
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.Missing);
  auto directory = ReadTextFile(dir.Path());
  EXPECT_FALSE(directory);
  EXPECT_FALSE(directory.Missing);
  // The length of 3 is needed because a string built from the bare literal would end at the zero
  // byte, as "x".
  WriteFile(dir / "a", std::string("x\0y", 3));
  EXPECT_EQ(ReadTextFile(dir / "a").Text, std::string("x\0y", 3));
}

TEST(MoveDamagedFileAside, UsesTheTimeAndANumberWhenThatNameIsTaken) {
  TempDir dir;
  std::filesystem::path first, second;
  WriteFile(dir / "prefs.json", "one");
  ASSERT_TRUE(MoveDamagedFileAside(dir / "prefs.json", 100, &first));
  WriteFile(dir / "prefs.json", "two");
  // Same time again, so the plain name is taken and the suffix -1 keeps the first copy from being
  // overwritten.
  ASSERT_TRUE(MoveDamagedFileAside(dir / "prefs.json", 100, &second));
  EXPECT_EQ(first, dir / "prefs.json.damaged-100");
  EXPECT_EQ(second, dir / "prefs.json.damaged-100-1");
  EXPECT_EQ(ReadFile(first), "one");
  EXPECT_EQ(ReadFile(second), "two");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
}

}  // namespace
}  // namespace plumbelle
