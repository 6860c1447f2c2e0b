#include "app/outputs/livelan_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fs = std::filesystem;

class LiveLanDir : public zelvan::testing::TempEnv {};

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST_F(LiveLanDir, LivesInTheRuntimeFolderClosedToOthers) {
  env().set("XDG_RUNTIME_DIR", (root() / "run").string());
  fs::create_directories(root() / "run");
  auto dir = outputs::livelan_dir();
  ASSERT_TRUE(dir) << dir.error().to_string();
  EXPECT_EQ(*dir, root() / "run" / "zelvan-livelan");
  EXPECT_EQ(mode_of(*dir), 0700u);
  EXPECT_EQ(*outputs::livelan_dir(), *dir);
}

TEST_F(LiveLanDir, WithoutARuntimeFolderOnePrivateFolderServesTheWholeRun) {
  env().unset("XDG_RUNTIME_DIR");
  auto first = outputs::livelan_dir();
  ASSERT_TRUE(first) << first.error().to_string();
  EXPECT_TRUE(first->filename().string().starts_with("zelvan-livelan-"));
  EXPECT_EQ(mode_of(*first), 0700u);
  auto again = outputs::livelan_dir();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
}

TEST_F(LiveLanDir, AFolderOpenToOthersOrALinkIsRefused) {
  env().set("XDG_RUNTIME_DIR", (root() / "run").string());
  fs::create_directories(root() / "run" / "zelvan-livelan");
  ::chmod((root() / "run" / "zelvan-livelan").c_str(), 0755);
  EXPECT_FALSE(outputs::livelan_dir());

  fs::remove(root() / "run" / "zelvan-livelan");
  fs::create_directories(root() / "elsewhere");
  ::chmod((root() / "elsewhere").c_str(), 0700);
  fs::create_directory_symlink(root() / "elsewhere", root() / "run" / "zelvan-livelan");
  EXPECT_FALSE(outputs::livelan_dir());
}

TEST_F(LiveLanDir, ClearingRemovesLinksButNotWhatTheyPointTo) {
  env().set("XDG_RUNTIME_DIR", (root() / "run").string());
  fs::create_directories(root() / "run");
  const auto dir = *outputs::livelan_dir();
  fs::create_directories(root() / "keep");
  std::ofstream(root() / "keep" / "precious.txt") << "data";
  std::ofstream(dir / "live.m3u8") << "#EXTM3U";
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "segment00001.ts") << "ts";
  fs::create_directory_symlink(root() / "keep", dir / "link");
  fs::create_symlink(root() / "keep" / "precious.txt", dir / "file-link");

  ASSERT_TRUE(outputs::clear_folder(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(fs::exists(root() / "keep" / "precious.txt"));
}

}  // namespace
}  // namespace zelvan::studio::testing
