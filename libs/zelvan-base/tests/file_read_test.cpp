#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "zelvan/base/file_read.hpp"
#include "zelvan/testing/temp_env.hpp"

using namespace zelvan;

class FileRead : public zelvan::testing::TempEnv {};

TEST_F(FileRead, ReadsARegularFileWithinTheLimit) {
  const auto path = write("cube.txt", std::string(5000, 'x'));
  const auto bytes = read_file_bounded(path, {5000});
  ASSERT_TRUE(bytes) << bytes.error().to_string();
  EXPECT_EQ(*bytes, std::string(5000, 'x'));
  EXPECT_EQ(read_file_bounded(write("empty", ""), {10}).value(), "");
}

TEST_F(FileRead, RefusesWhatIsNotARegularFileOrTooLarge) {
  const auto fifo = root() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::filesystem::path path;
    std::string error;
  } cases[] = {
      {root() / "missing", "No such file or directory"},
      {root(), "Is a directory"},
      {fifo, "not a regular file"},  // returns at once: opened without blocking
      {"/dev/zero", "not a regular file"},
      {write("big", std::string(11, 'x')), "too big for this"},
  };
  for (const auto& c : cases) {
    const auto bytes = read_file_bounded(c.path, {10, "too big for this"});
    ASSERT_FALSE(bytes) << c.path;
    EXPECT_EQ(bytes.error().to_string(), c.error) << c.path;
  }
}

TEST_F(FileRead, AFileThatGrowsPastItsSizeIsCutAtTheLimit) {
  // /proc files report size 0 but have content: the reader must not trust the size alone.
  const auto status = read_file_bounded("/proc/self/status", {1 << 20});
  ASSERT_TRUE(status) << status.error().to_string();
  EXPECT_NE(status->find("Name:"), std::string::npos);
  const auto cut = read_file_bounded("/proc/self/status", {8, "larger than 8 bytes"});
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().to_string(), "larger than 8 bytes");
}
