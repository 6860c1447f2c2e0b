/*
 * Provides the server that the tests share, built once on first use and kept until the program
 * exits. `live_server` joins an engine without a mixer thread to a temporary LAN-live folder and
 * starts the server on both. Since tests share this state, `SetUp` resets it before each one. Exit
 * handlers drop the server's context and delete the folder.
 */
#include "remote_server.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/remote/server.hpp"
#include "hls_set.hpp"

namespace zelvan::studio::remote::testing {
namespace {

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Besides the playable set, the folder gets entries that test what may be served: a page, a link
// to a file outside the folder, and a named pipe, which could block a plain read.
std::filesystem::path make_livelan_folder() {
  // `mkdtemp` writes the chosen name over the X's, so the pattern has to be a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "remote-test-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  if (!write_hls_set(folder)) std::fprintf(stderr, "no LAN-live set in %s\n", folder.c_str());
  write_file(folder / "index.html", "<p>not served</p>");
  write_file(folder.parent_path() / (folder.filename().string() + "-outside.ts"), "outside");
  std::filesystem::create_symlink(folder.parent_path() / (folder.filename().string() + "-outside.ts"), folder / "link.ts");
  ::mkfifo((folder / "pipe.ts").c_str(), 0600);
  return folder;
}

}  // namespace

// The path is never freed, so the exit handler can still use it.
const std::filesystem::path& livelan_folder() {
  static const std::filesystem::path* folder = [] {
    auto* made = new std::filesystem::path(make_livelan_folder());
    std::atexit([] {
      std::error_code ignored;
      const auto& folder = livelan_folder();
      std::filesystem::remove(folder.parent_path() / (folder.filename().string() + "-outside.ts"), ignored);
      std::filesystem::remove_all(folder, ignored);
    });
    return made;
  }();
  return *folder;
}

std::shared_ptr<Engine> still_engine() {
  return std::make_shared<Engine>(VideoSettings{1280, 720, 30},
                                  EngineServices{.media = {}, .clock = {}, .mixer_thread = false});
}

LiveServer& live_server() {
  static LiveServer* live = [] {
    auto* made = new LiveServer;
    made->handle = still_engine();
    made->engine = shared_of(*made->handle);
    made->livelan = livelan_folder();
    // Port 0 lets the system pick a free one. The folder was made above, so its exit handler is
    // registered first and runs last, after the server's context has been dropped.
    auto started = start(0, "", made->handle, made->livelan, {}, unthrottled);
    if (!started) std::abort();
    made->ctx = std::move(started).value();
    std::atexit([] { live_server().ctx = {}; });
    return made;
  }();
  return *live;
}

// Clears the password, state, queued actions, strokes and pictures an earlier test may have left.
// Draining discards the actions, so a test finds only its own in the queue.
void RemoteServerTest::SetUp() {
  live.ctx.password->set("");
  live.ctx.state->set("{}");
  live.ctx.actions->drain();
  live.engine->strokes.lock()->clear();
  *live.engine->monitors.lock() = Monitors{};
}

}  // namespace zelvan::studio::remote::testing
