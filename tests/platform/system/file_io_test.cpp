/*
 * Runs atomic writes, text reads and the setting aside of damaged files against real files on
 * disk. Each test works in a TempDir of its own, so no test sees another's files. Failure is
 * provoked for real: one test lowers the file size limit of the process, another lets a reader
 * thread race the writer.
 */
#include "platform/system/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <thread>

#include "../platform_test_support.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

TEST(AtomicWriteFile, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  const auto path = dir / "nested" / "state.json";
  ASSERT_TRUE(AtomicWriteFile(path, "first version, rather long"));
  ASSERT_TRUE(AtomicWriteFile(path, "second"));
  EXPECT_EQ(ReadFile(path), "second");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "nested")) ++files;
  EXPECT_EQ(files, 1);
}

// The file system refuses to grow a file past `bytes` while it lives (as a full disk or a quota would).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &_saved);
    // The default action of SIGXFSZ ends the process, which would take the whole test run with it.
    _savedHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit limited = _saved;
    // Only the soft limit goes down. The hard one stays, so the destructor may raise the soft one
    // again without privileges.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &_saved);
    // Restored after the limit, so the signal stays ignored for as long as the low limit holds.
    std::signal(SIGXFSZ, _savedHandler);
  }

 private:
  rlimit _saved{};
  void (*_savedHandler)(int) = nullptr;
};

TEST(AtomicWriteFile, FailureNamesThePathAndKeepsTheOldFile) {
  TempDir dir;
  const auto path = dir / "state.json";
  ASSERT_TRUE(AtomicWriteFile(path, "old"));
  FileResult result;
  {
    FileSizeLimit limit(1024);
    // 64 KiB against a limit of 1 KiB: the write cannot complete. The inner scope lifts the limit
    // again before the checks.
    result = AtomicWriteFile(path, std::string(64 * 1024, 'n'));
  }
  EXPECT_FALSE(result);
  EXPECT_NE(result.Error.find(path.string()), std::string::npos) << result.Error;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
}

TEST(AtomicWriteFile, AReaderDuringRewritesSeesTheOldFileOrTheNewOneWhole) {
  TempDir dir;
  const auto path = dir / "state.json";
  // Equal lengths, one letter each: a cut-off file or a mix of both matches neither version.
  const std::string versions[] = {std::string(256 * 1024, 'a'), std::string(256 * 1024, 'b')};
  ASSERT_TRUE(AtomicWriteFile(path, versions[0]));
  std::atomic<bool> writing{true};
  std::atomic<int> reads{0};
  std::atomic<int> partial{0};
  std::thread reader([&] {
    while (writing) {
      const auto read = ReadTextFile(path);
      // A failed read counts as partial too, so the file has to exist at every moment of a
      // rewrite.
      if (!read || (read.Text != versions[0] && read.Text != versions[1])) ++partial;
      ++reads;
    }
  });
  // Kept for a check after the join: an ASSERT inside the loop would return with the thread still
  // joinable, and its destructor would then call std::terminate.
  bool written = true;
  // At least 100 rewrites, then more until the reader has made 200 reads, with 10000 as the
  // ceiling for a starved reader.
  for (int i = 1; written && i <= 10000 && (i <= 100 || reads < 200); ++i) {
    written = static_cast<bool>(AtomicWriteFile(path, versions[i % 2]));
  }
  writing = false;
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
}

TEST(ReadTextFile, TellsAMissingFileFromAnUnreadableOne) {
  TempDir dir;
  auto missing = ReadTextFile(dir / "none");
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.Missing);
  auto directory = ReadTextFile(dir.Path());
  EXPECT_FALSE(directory);
  EXPECT_FALSE(directory.Missing);
  // The length is given because a plain literal would end at the zero byte.
  WriteFile(dir / "a", std::string("x\0y", 3));
  EXPECT_EQ(ReadTextFile(dir / "a").Text, std::string("x\0y", 3));
}

TEST(MoveDamagedFileAside, UsesTheTimeAndANumberWhenThatNameIsTaken) {
  TempDir dir;
  std::filesystem::path first, second;
  WriteFile(dir / "prefs.json", "one");
  ASSERT_TRUE(MoveDamagedFileAside(dir / "prefs.json", 100, &first));
  WriteFile(dir / "prefs.json", "two");
  ASSERT_TRUE(MoveDamagedFileAside(dir / "prefs.json", 100, &second));
  EXPECT_EQ(first, dir / "prefs.json.damaged-100");
  EXPECT_EQ(second, dir / "prefs.json.damaged-100-1");
  EXPECT_EQ(ReadFile(first), "one");
  EXPECT_EQ(ReadFile(second), "two");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
}

}  // namespace
}  // namespace plumbelle
