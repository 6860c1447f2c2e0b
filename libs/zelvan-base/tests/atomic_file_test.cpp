#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>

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

// Every way a save can fail after its temporary file exists leaves the folder as it was.
TEST_F(AtomicFile, FailedWriteLeavesOldFileAndNoTemporary) {
  struct Case {
    std::string name;
    std::function<Status(std::FILE*)> write;
    std::string error;
  };
  const Case cases[] = {
      {"writer fails",
       [](std::FILE* f) -> Status {
         std::fputs("half a docu", f);
         return Error("simulated failure");
       },
       "simulated failure"},
      {"writer throws",
       [](std::FILE* f) -> Status {
         std::fputs("half a docu", f);
         throw std::runtime_error("simulated exception");
       },
       "simulated exception"},
  };
  for (const auto& c : cases) {
    const auto path = write("project.zelvan", "precious");
    const auto before = files_in_root();
    std::string error;
    try {
      const Status s = write_file_atomic_with(path, c.write);
      ASSERT_FALSE(s) << c.name;
      error = s.error().message();
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(read(path), "precious") << c.name;
    EXPECT_EQ(files_in_root(), before) << c.name;
  }
}

// The rename is the last step that can fail: a folder in the target's place cannot be replaced.
TEST_F(AtomicFile, FailedRenameLeavesNoTemporary) {
  const auto path = root() / "shows";
  fs::create_directories(path / "inside");
  const auto before = files_in_root();
  const Status s = write_file_atomic(path, "content");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message().rfind("replacing " + path.string() + ": ", 0), 0u) << s.error().message();
  EXPECT_TRUE(fs::is_directory(path / "inside"));
  EXPECT_EQ(files_in_root(), before);
}

// A killed save leaves ".<name>.saving-XXXXXX" behind. The next save of that name removes the ones
// untouched for over a minute; a younger one may belong to a save still writing, and the
// temporaries of other files and look-alike names are not its business.
TEST_F(AtomicFile, SaveRemovesItsOwnStaleTemporariesOnly) {
  using namespace std::chrono_literals;
  struct Case {
    std::string name;
    std::chrono::seconds age;
    bool kept;
  };
  const Case cases[] = {
      {".show.json.saving-aB3xY9", 3600s, false},
      {".show.json.saving-Qw8rT2", 120s, false},
      {".show.json.saving-k2P0zz", 0s, true},      // a save in progress
      {".show.json.saving-Zz9Yy8", 30s, true},     // still within its minute
      {".other.json.saving-aB3xY9", 3600s, true},  // another file's
      {".show.json.saving-aB3xY9Z", 3600s, true},  // not a temporary's name
      {".show.json.saving-aB3x", 3600s, true},
      {".show.json.saving-ab-cd_", 3600s, true},
      {"show.json.saving-aB3xY9", 3600s, true},
      {".show.jsonXsaving-aB3xY9", 3600s, true},
      {".show.json.backup", 3600s, true},          // the user's own hidden file
  };
  for (const auto& c : cases) {
    const auto p = write(c.name, "left by a killed save");
    const timespec times[2] = {{::time(nullptr) - c.age.count(), 0}, {::time(nullptr) - c.age.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << c.name;
  }
  // A folder of a temporary's name is not a file a save could have left.
  const auto folder = root() / ".show.json.saving-D1rect";
  fs::create_directories(folder);
  const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);

  const auto path = root() / "show.json";
  ASSERT_TRUE(write_file_atomic(path, "{}"));
  EXPECT_EQ(read(path), "{}");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(root() / c.name), c.kept) << c.name;
  EXPECT_TRUE(fs::is_directory(folder));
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

// A save through a symbolic link replaces the file the link names, in that file's folder, and
// keeps the link: a link to a file, a relative chain of links across folders, a link to nothing.
TEST_F(AtomicFile, SavesThroughLinksToTheFileTheyName) {
  const auto real = write("shows/real/show.json", "old");
  ::chmod(real.c_str(), 0640);
  const auto direct = root() / "show.json";
  fs::create_symlink(real, direct);
  ASSERT_TRUE(write_file_atomic(direct, "through one link"));
  EXPECT_TRUE(fs::is_symlink(direct));
  EXPECT_EQ(fs::read_symlink(direct), real);
  EXPECT_EQ(read(real), "through one link");
  EXPECT_EQ(mode_of(real), 0640u) << "the target's permissions are kept";

  // chain -> links/second -> ../shows/real/show.json, each relative to its own folder.
  fs::create_directories(root() / "links");
  fs::create_symlink("../shows/real/show.json", root() / "links" / "second");
  const auto chain = root() / "chain.json";
  fs::create_symlink("links/second", chain);
  ASSERT_TRUE(write_file_atomic(chain, "through a chain"));
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_TRUE(fs::is_symlink(root() / "links" / "second"));
  EXPECT_EQ(read(real), "through a chain");
  EXPECT_EQ(std::distance(fs::directory_iterator(root() / "shows" / "real"), fs::directory_iterator()), 1)
      << "no temporary left beside the target";

  const auto dangling = root() / "new.json";
  fs::create_symlink("shows/created.json", dangling);
  ASSERT_TRUE(write_file_atomic(dangling, "created"));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(read(root() / "shows" / "created.json"), "created");
}

TEST_F(AtomicFile, FailedSaveThroughALinkKeepsTheTargetAndTheLink) {
  const auto real = write("real/show.json", "precious");
  const auto link = root() / "show.json";
  fs::create_symlink(real, link);
  const Status s = write_file_atomic_with(link, [](std::FILE* f) -> Status {
    std::fputs("half a docu", f);
    return Error("simulated failure");
  });
  ASSERT_FALSE(s);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(real), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(root() / "real"), fs::directory_iterator()), 1);

  // A link to a folder that does not exist cannot be saved through, and is left alone.
  const auto nowhere = root() / "nowhere.json";
  fs::create_symlink("no/such/folder/file.json", nowhere);
  EXPECT_FALSE(write_file_atomic(nowhere, "x"));
  EXPECT_TRUE(fs::is_symlink(nowhere));

  // A loop of links ends with the system's own word for it.
  fs::create_symlink("loop-b", root() / "loop-a");
  fs::create_symlink("loop-a", root() / "loop-b");
  const Status looped = write_file_atomic(root() / "loop-a", "x");
  ASSERT_FALSE(looped);
  EXPECT_NE(looped.error().message().find("Too many levels of symbolic links"), std::string::npos)
      << looped.error().message();
  EXPECT_TRUE(fs::is_symlink(root() / "loop-a"));
}
