#include "remote_server.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "app/remote/server.hpp"

namespace zelvan::studio::remote::testing {
namespace {

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::filesystem::path make_livelan_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "remote-test-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  write_file(folder / "live.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nsegment00001.ts\n");
  write_file(folder / "segment00001.ts", std::string(188, 'G'));
  write_file(folder / "index.html", "<p>not served</p>");
  write_file(folder.parent_path() / (folder.filename().string() + "-outside.ts"), "outside");
  std::filesystem::create_symlink(folder.parent_path() / (folder.filename().string() + "-outside.ts"), folder / "link.ts");
  ::mkfifo((folder / "pipe.ts").c_str(), 0600);
  return folder;
}

}  // namespace

LiveServer& live_server() {
  static LiveServer* live = [] {
    auto* made = new LiveServer;
    made->engine = std::make_shared<Shared>(VideoSettings{1280, 720, 30}, [] { return std::chrono::steady_clock::now(); });
    made->livelan = make_livelan_folder();
    auto started = start(0, "", made->engine, made->livelan);
    if (!started) std::abort();
    made->ctx = std::move(started).value();
    std::atexit([] {
      std::error_code ignored;
      const auto folder = live_server().livelan;
      live_server().ctx = {};
      std::filesystem::remove(folder.parent_path() / (folder.filename().string() + "-outside.ts"), ignored);
      std::filesystem::remove_all(folder, ignored);
    });
    return made;
  }();
  return *live;
}

void RemoteServerTest::SetUp() {
  live.ctx.password->set("");
  live.ctx.state->set("{}");
  live.ctx.actions->drain();
  live.engine->strokes.lock()->clear();
  *live.engine->monitors.lock() = Monitors{};
}

}  // namespace zelvan::studio::remote::testing
