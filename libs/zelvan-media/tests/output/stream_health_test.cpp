// Streams whose far end goes away or is not ready yet, against real servers: an SRT listener that
// dies and comes back, an nginx RTMP server killed while it takes a stream, and a server that
// still holds the previous publish of a key.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "output_support.hpp"
#include "stream_servers.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

class StreamHealth : public GstTempEnv {
 protected:
  // One nginx for the tests that do not kill it, taking every key.
  static void SetUpTestSuite() {
    init_gst();
    shared_dir_ = std::filesystem::temp_directory_path() / ("zelvan-stream-health-" + std::to_string(::getpid()));
    on_publish_ = new HttpResponder(200);
    server_ = new RtmpServer(shared_dir_, "http://127.0.0.1:" + std::to_string(on_publish_->port()) + "/publish");
  }
  static void TearDownTestSuite() {
    delete server_;
    delete on_publish_;
    std::error_code ec;
    std::filesystem::remove_all(shared_dir_, ec);
  }

  static inline std::filesystem::path shared_dir_;
  static inline HttpResponder* on_publish_ = nullptr;
  static inline RtmpServer* server_ = nullptr;
};

bool ended(const OutputStatus& s) { return s.kind == OutputStatus::Stopped || s.kind == OutputStatus::Failed; }

}  // namespace

// Killed, the listener leaves the sink reconnecting on its own: the status says nobody receives
// the stream while the output stays up, and says so again when a listener is back.
TEST_F(StreamHealth, SrtStatusFollowsTheReceiverAwayAndBack) {
  const std::uint16_t port = free_port(SOCK_DGRAM);
  auto listener = std::make_unique<SrtListener>(port);
  ASSERT_EQ(listener->error(), "");
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Stream{"srt://127.0.0.1:" + std::to_string(port), ""}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  Feeder feeder(*output, config);
  const auto received = [](const OutputStatus& s) { return ended(s) || (s.kind == OutputStatus::Live && s.received); };
  const auto unreceived = [](const OutputStatus& s) { return ended(s) || !s.received; };
  ASSERT_EQ(wait_for(*output, received, 10s), OutputStatus(OutputStatus::Live));

  listener->kill();
  OutputStatus away = wait_for(*output, unreceived, 10s);
  EXPECT_EQ(away.kind, OutputStatus::Live);
  EXPECT_FALSE(away.received);

  listener = std::make_unique<SrtListener>(port);
  EXPECT_EQ(wait_for(*output, received, 15s), OutputStatus(OutputStatus::Live));
  output->stop();
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
}

// The key was taken and the stream flowed: the server's death is a lost connection, not a
// refused key.
TEST_F(StreamHealth, RtmpServerDyingMidStreamIsALostConnection) {
  HttpResponder on_publish(200);
  RtmpServer dying(root() / "nginx", "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(dying.error(), "");
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Stream{dying.url(), "good-key"}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  Feeder feeder(*output, config);
  ASSERT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
  std::this_thread::sleep_for(1500ms);  // the stream flows for a while
  ASSERT_EQ(on_publish.bodies().size(), 1u);

  dying.kill();
  EXPECT_EQ(wait_for(*output, ended, 10s), OutputStatus::failed({"output.err.connection_lost", ""}));
}

// Go live again right after Stop: the server still holds the old publish of the key for a moment
// and answers "Already publishing"; the new stream asks again until it is let in.
TEST_F(StreamHealth, AlreadyPublishingIsRetriedUntilTheOldStreamLetsGo) {
  ASSERT_EQ(server_->error(), "");
  const auto config = small_config();
  const OutputTarget::Stream target{server_->url(), "same-key"};
  const auto published = on_publish_->bodies().size();
  auto old_stream = Output::start_with(target, config);
  ASSERT_TRUE(old_stream) << old_stream.error().to_string();
  for (int i = 0; i < 250 && on_publish_->bodies().size() == published; ++i) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(on_publish_->bodies().size(), published + 1) << "the first stream never published";

  LogCapture log;
  auto new_stream = Output::start_with(target, config);
  ASSERT_TRUE(new_stream) << new_stream.error().to_string();
  const auto refused_once = [&] {
    for (const auto& line : log.lines())
      if (line.find("Already publishing") != std::string::npos) return true;
    return false;
  };
  for (int i = 0; i < 250 && !refused_once() && !ended(new_stream->status()); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(refused_once()) << "the server let the second publish in while the first held the key";

  old_stream->stop();
  EXPECT_EQ(wait_ended(*old_stream), OutputStatus(OutputStatus::Stopped));
  feed(*new_stream, config, 3000ms);
  EXPECT_EQ(new_stream->status(), OutputStatus(OutputStatus::Live));
  EXPECT_GE(on_publish_->bodies().size(), published + 2);
  new_stream->stop();
  EXPECT_EQ(wait_ended(*new_stream), OutputStatus(OutputStatus::Stopped));
}
