// Reading files from outside the program: only regular files, never past the cap, never blocking.
#include "engine/core/BoundedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sky {
namespace {

// Each test gets its own temporary folder, named after the process and the test, so tests running
// side by side don't touch each other's files.
class BoundedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bounded-file-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // The stream is a temporary that closes at the end of its statement, so the content is written
  // out before the path is returned.
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(BoundedFileTest, ReadsAWholeRegularFileUpToTheCap) {
  // The explicit length keeps the zero byte and what follows; without it the string would end
  // after "ab".
  const std::string path = Write("a.bin", std::string("ab\0cd", 5));
  std::string text;
  // The cap is inclusive: five bytes fit a cap of 5, and an empty file fits a cap of 0.
  ASSERT_TRUE(ReadBoundedFile(path, 5, text).Ok());
  EXPECT_EQ(text, std::string("ab\0cd", 5));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadBoundedFile(Write("empty.bin", ""), 0, bytes).Ok());
  EXPECT_TRUE(bytes.empty());
}

TEST_F(BoundedFileTest, RefusesWhatIsNotASmallRegularFile) {
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t cap;
    FileReadStatus expected;
  };
  const Case cases[] = {
      {Write("big.bin", "123456"), 5, FileReadStatus::TOO_LARGE},
      {(folder_ / "missing.bin").string(), 5, FileReadStatus::MISSING},
      {(folder_ / "missing" / "deeper.bin").string(), 5, FileReadStatus::MISSING},
      {folder_.string(), 5, FileReadStatus::NOT_REGULAR},
      {fifo, 5, FileReadStatus::NOT_REGULAR},  // returns at once: no writer is waited for
      {"/dev/zero", 5, FileReadStatus::NOT_REGULAR},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a refused read empties the output and leaves no old content
    // behind.
    std::string out = "left over";
    const FileReadResult result = ReadBoundedFile(c.path, c.cap, out);
    EXPECT_EQ(result.status, c.expected) << c.path;
    EXPECT_TRUE(out.empty()) << c.path;
    // The message must name the path, so a log line alone tells which file was refused.
    EXPECT_NE(result.problem.find(c.path), std::string::npos) << result.problem;
  }
}

}  // namespace
}  // namespace sky
