// LAN-live files over the real server: clients that ask for a finished segment and never read
// the answer cost the server one copy of it between them, not one each; a file rewritten in
// place is sent as it now is, even while connections still hold its old bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/remote/server.hpp"
#include "remote_server.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::studio::remote::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t segment_bytes = 637 * 1024;  // a two-second segment of the LAN-live output
constexpr std::size_t clients = 500;

class SharedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "remote-files-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    write("segment.ts", std::string(segment_bytes, 'G'));
    finished("segment.ts");
    auto started = start(0, "", still_engine(), folder_);
    ASSERT_TRUE(started) << started.error().to_string();
    server_ = std::move(started).value();
  }
  void TearDown() override {
    server_ = {};
    std::filesystem::remove_all(folder_);
  }
  void write(const std::string& name, const std::string& bytes) { std::ofstream(folder_ / name, std::ios::binary) << bytes; }
  // Dated a minute back, as a segment the output finished a while ago.
  void finished(const std::string& name) {
    std::filesystem::last_write_time(folder_ / name, std::filesystem::file_time_type::clock::now() - 1min);
  }

  std::filesystem::path folder_;
  RemoteCtx server_;
};

TEST_F(SharedFilesTest, ClientsThatNeverReadASegmentShareOneCopyOfIt) {
  ASSERT_TRUE(zelvan::testing::allow_descriptors(4 * clients)) << "too few file descriptors allowed";
  // Once, so that the server's threads and their memory exist before the count starts.
  ASSERT_EQ(fetch(server_.port, {"GET", "/livelan/segment.ts"}).body.size(), segment_bytes);
  // What the process's objects hold: the address space would also count the arenas the
  // allocator reserves for threads that meet under load, 64 MiB at a time.
  const std::size_t before = zelvan::testing::heap_bytes_in_use();

  std::vector<RawSocket> stalled;
  for (std::size_t i = 0; i < clients; ++i) {
    stalled.emplace_back(server_.port, 4096);
    ASSERT_TRUE(stalled.back().send("GET /livelan/segment.ts HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  }
  // Each has its answer on the way, so the server holds the segment for every one of them.
  for (std::size_t i = 0; i < clients; ++i) ASSERT_TRUE(stalled[i].readable(10s)) << "client " << i;

  const std::size_t after = zelvan::testing::heap_bytes_in_use();
  const std::size_t grown = after > before ? after - before : 0;
  EXPECT_LT(grown, clients * segment_bytes / 10) << "the server holds a copy of the segment per client";
  EXPECT_EQ(fetch(server_.port, {"GET", "/api/state"}).status, 200);
}

TEST_F(SharedFilesTest, AFileRewrittenInPlaceIsSentAsItNowIs) {
  RawSocket holding(server_.port, 4096);  // keeps the first version's bytes in use
  ASSERT_TRUE(holding.send("GET /livelan/segment.ts HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_TRUE(holding.readable(10s));
  write("segment.ts", std::string(segment_bytes, 'H'));
  EXPECT_EQ(fetch(server_.port, {"GET", "/livelan/segment.ts"}).body, std::string(segment_bytes, 'H'));
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
