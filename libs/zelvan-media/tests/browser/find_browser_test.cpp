/*
 * Checks how a browser is chosen from PATH, and what the input reports when there is none or when
 * the chosen one cannot be started. Each test builds folders of small files under root(), points
 * PATH at them and asks find_browser. Two tests go on to call BrowserSource::run directly on the
 * test's thread, which works because both runs fail early and return. One more checks the port
 * helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "browser/support.hpp"

namespace zelvan::media::browser_testing {
namespace {

namespace fs = std::filesystem;

class FindBrowserTest : public BrowserTest {
 protected:
  // The permissions replace those the new file got, so a test that passes read and write alone
  // gets a file nobody may execute.
  fs::path program(const fs::path& folder, const std::string& name, fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(folder);
    const fs::path path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, perms);
    return path;
  }
};

TEST_F(FindBrowserTest, EachNameIsSearchedThroughTheWholePathBeforeTheNext) {
  const fs::path first = root() / "first";
  const fs::path second = root() / "second";
  program(first, "chromium");
  program(first, "microsoft-edge");
  const fs::path chrome = program(second, "google-chrome");
  env().set("PATH", first.string() + ":" + second.string());
  // google-chrome wins from the second folder although the first holds two other browsers: the
  // order of names outweighs the order of folders.
  EXPECT_EQ(browser::find_browser(), chrome.string());

  fs::remove(chrome);
  // With it gone, chromium comes before microsoft-edge in the same folder.
  EXPECT_EQ(browser::find_browser(), (first / "chromium").string());
}

TEST_F(FindBrowserTest, OnlyExecutableRegularFilesCount) {
  const fs::path first = root() / "first";
  const fs::path second = root() / "second";
  program(first, "google-chrome", fs::perms::owner_read | fs::perms::owner_write);
  // Folders normally carry execute bits too, so a check for those alone would take this one for a
  // program.
  fs::create_directories(first / "google-chrome-stable");
  const fs::path chromium = program(second, "chromium");
  env().set("PATH", first.string() + ":" + second.string());
  EXPECT_EQ(browser::find_browser(), chromium.string());
}

TEST_F(FindBrowserTest, AnEmptyPathEntryMeansTheCurrentFolder) {
  const fs::path here = root() / "here";
  program(here, "chromium-browser");
  const fs::path previous = fs::current_path();
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  fs::current_path(here);
  env().set("PATH", ":" + (root() / "nothing").string());
  // The name comes back without a folder, relative to the current one.
  EXPECT_EQ(browser::find_browser(), "chromium-browser");
  fs::current_path(previous);
}

TEST_F(FindBrowserTest, NoBrowserOnPathIsReportedBeforeAnythingStarts) {
  // This folder is never created, so PATH names a place that does not exist; further down PATH
  // itself is unset.
  use_path(root() / "empty");
  EXPECT_EQ(browser::find_browser(), std::nullopt);
  std::atomic<bool> stop{false};
  const Status result = BrowserSource::run("http://127.0.0.1:1/", false, 64, 36, stop, [](picture::Frame) {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().to_string(), "Google Chrome, Chromium or Microsoft Edge is needed for web page inputs");
  env().unset("PATH");
  EXPECT_EQ(browser::find_browser(), std::nullopt);
  EXPECT_TRUE(profile_folders().empty());
}

TEST_F(FindBrowserTest, TheFreePortCanBeBoundOnLoopback) {
  const auto port = browser::free_port();
  ASSERT_TRUE(port);
  EXPECT_NE(*port, 0);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(*port);
  // The bind would fail if free_port still held the port through a socket of its own.
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST_F(FindBrowserTest, AProgramThatCannotBeStartedNamesItsPathAndLeavesNothing) {
  const fs::path folder = root() / "bin";
  // Executable, but no program the system can run.
  fs::create_directories(folder);
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the E of
  // ELF would become part of the escape.
  std::ofstream(folder / "chromium") << "\x7f" "ELF broken";
  fs::permissions(folder / "chromium", fs::perms::owner_all);
  use_path(folder);
  std::atomic<bool> stop{false};
  const Status result = BrowserSource::run("about:blank", false, 64, 36, stop, [](picture::Frame) {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), (folder / "chromium").string());
  // The path is the message, and the single cause beneath it carries the reason.
  EXPECT_EQ(result.error().causes().size(), 1u);
  EXPECT_TRUE(profile_folders().empty());
  EXPECT_TRUE(no_children_left());
}

}  // namespace
}  // namespace zelvan::media::browser_testing
