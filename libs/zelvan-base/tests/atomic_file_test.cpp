#include <gtest/gtest.h>
#include <sys/stat.h>

#include "zelvan/base/atomic_file.hpp"
#include "zelvan/testing/temp_env.hpp"

using namespace zelvan;
namespace fs = std::filesystem;

class AtomicFile : public zelvan::testing::TempEnv {
 protected:
  static mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  std::size_t files_in_root() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(root()), fs::directory_iterator()));
  }
};

TEST_F(AtomicFile, ReplacesContentAndKeepsPermissions) {
  const auto path = write("settings.json", "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(write_file_atomic(path, "new content"));
  EXPECT_EQ(read(path), "new content");
  EXPECT_EQ(mode_of(path), 0640u);
}

TEST_F(AtomicFile, FailedWriteLeavesOldFileAndNoTemporary) {
  const auto path = write("project.zelvan", "precious");
  const auto before = files_in_root();
  const Status s = write_file_atomic_with(path, [](std::FILE* f) -> Status {
    std::fputs("half a docu", f);
    return Error("simulated failure");
  });
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "simulated failure");
  EXPECT_EQ(read(path), "precious");
  EXPECT_EQ(files_in_root(), before);
}

TEST_F(AtomicFile, SecretFilesAreOwnerOnly) {
  const auto path = root() / "studio-settings.json";
  ASSERT_TRUE(write_file_atomic(path, "{\"key\": \"s3cret\"}", FileSecrecy::Secret));
  EXPECT_EQ(mode_of(path), 0600u);
  // An existing world-readable file is tightened too.
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(write_file_atomic(path, "{}", FileSecrecy::Secret));
  EXPECT_EQ(mode_of(path), 0600u);
}

TEST_F(AtomicFile, MissingFolderIsAnError) {
  EXPECT_FALSE(write_file_atomic(root() / "no" / "such" / "dir.json", "x"));
}
