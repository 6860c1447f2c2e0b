#include <gtest/gtest.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

// A 1 s transport-stream clip, made once.
const std::filesystem::path& stream_clip() {
  static const std::filesystem::path path = [] {
    auto p = scratch_dir() / "stream.ts";
    encode_clip(p, 320, 240, 1.0, /*transport_stream=*/true);
    return p;
  }();
  return path;
}

class StreamInput : public ::testing::Test {
 protected:
  void SetUp() override {
    init_gstreamer();
    ASSERT_FALSE(stream_clip().empty());
  }
};

TEST_F(StreamInput, RestartsAfterItsEndAndAfterItsServerComesBack) {
  HttpFileServer server(stream_clip());
  const auto started = std::chrono::steady_clock::now();
  auto input = InputRuntime::start(SourceKind::Stream{server.url()}, 160, 90);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "built on its own thread";
  EXPECT_TRUE(input->reconnect);
  ASSERT_TRUE(wait_until([&] { return input->frame() && input->has_audio; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 160u);
  EXPECT_EQ(input->frame()->height, 90u);

  // The clip ends after 1 s; 1 s later the stream is asked for again.
  ASSERT_TRUE(wait_until([&] { return server.requests() >= 2; }));

  // The server goes away: the error shows, and the input keeps trying every 3 s.
  server.stop();
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_FALSE(input->error()->empty());

  // It comes back: the input plays again and its error clears.
  const int before = server.requests();
  server.start();
  ASSERT_TRUE(wait_until([&] { return server.requests() > before; }));
  ASSERT_TRUE(wait_until([&] { return !input->error().has_value(); }));
  const picture::SharedFrame seen = input->frame();
  EXPECT_TRUE(wait_until([&] { return input->frame() != seen; }));
  input->stop();
}

TEST_F(StreamInput, AStoppedInputIsNotRestarted) {
  HttpFileServer server(stream_clip());
  auto input = InputRuntime::start(SourceKind::Stream{server.url()}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  server.stop();
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  // Stopped during the wait before the next attempt.
  input->stop();
  const int before = server.requests();
  server.start();
  // Longer than the 3 s between attempts.
  std::this_thread::sleep_for(4500ms);
  EXPECT_EQ(server.requests(), before);
}

TEST_F(StreamInput, StartReturnsAtOnceAndTheErrorComesLater) {
  // A port nobody listens on: take one from a server and stop it.
  HttpFileServer server(stream_clip());
  const std::string url = server.url();
  server.stop();
  const auto started = std::chrono::steady_clock::now();
  auto input = InputRuntime::start(SourceKind::Stream{url}, 160, 90);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_FALSE(input->frame());
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
