// Streams to servers started by the tests: an SRT listener, nginx with its RTMP module (taking
// or refusing the key), a closed port and a server that never answers.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "output_support.hpp"
#include "stream_servers.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

class Streaming : public GstTempEnv {};

bool failed(const OutputStatus& s) { return s.kind == OutputStatus::Failed; }

// Feeds half a second, then gives the server up to 5 s to refuse.
OutputStatus wait_refused(Output& output, const OutputConfig& config) {
  feed(output, config, 500ms);
  return wait_for(output, failed, 5000ms);
}

struct SrtReceiver {
  std::string stream_id;
  std::atomic<std::size_t> bytes = 0;
  std::mutex mutex;

  static gboolean on_connecting(GstElement*, gpointer /* address */, gchar* id, gpointer self) {
    auto* r = static_cast<SrtReceiver*>(self);
    std::lock_guard lock(r->mutex);
    r->stream_id = id ? id : "";
    return TRUE;
  }
  static void on_data(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
    static_cast<SrtReceiver*>(self)->bytes += gst_buffer_get_size(buffer);
  }
};

}  // namespace

TEST_F(Streaming, SrtDeliversToAListenerWithTheKeyEncodedIntoTheQuery) {
  const std::uint16_t port = free_port(SOCK_DGRAM);
  // The listener asks its caller-connecting handler only when authentication is set explicitly.
  auto parsed = gst::parse_pipeline("srtsrc name=src uri=\"srt://127.0.0.1:" + std::to_string(port) +
                                  "?mode=listener\" authentication=true ! fakesink name=sink signal-handoffs=true sync=false");
  ASSERT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline receiver(std::move(parsed).value());
  SrtReceiver got;
  gst::Element src = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(receiver.get()), "src"));
  gst::Element sink = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(receiver.get()), "sink"));
  g_signal_connect(src.get(), "caller-connecting", G_CALLBACK(&SrtReceiver::on_connecting), &got);
  g_signal_connect(sink.get(), "handoff", G_CALLBACK(&SrtReceiver::on_data), &got);
  ASSERT_NE(gst_element_set_state(receiver.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  // Raw, the key would cut the query short and set a socket option of its own; quoted, it would
  // end the uri value.
  const std::string key = R"(live&latency=1 #ü"\x)";
  LogCapture log;
  const auto config = small_config();
  auto output = Output::start_with(
      OutputTarget::Stream{"srt://127.0.0.1:" + std::to_string(port) + "?latency=200", key}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 1500ms);
  EXPECT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
  output->stop();
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
  receiver.stop();

  {
    std::lock_guard lock(got.mutex);
    EXPECT_EQ(got.stream_id, key);
  }
  EXPECT_GT(got.bytes.load(), 10000u);
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    for (const auto& form : {key, output::quote(key), std::string("live&latency"), std::string("live%26latency")})
      EXPECT_EQ(line.find(form), std::string::npos) << form << " in " << line;
  }
  EXPECT_NE(lines.front().find("?latency=200&streamid=****\""), std::string::npos) << lines.front();
}

TEST_F(Streaming, RtmpServerTakesTheKeyAfterTheUrlsSlashes) {
  HttpResponder on_publish(200);
  RtmpServer server(root() / "nginx", "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(server.error(), "");
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Stream{server.url() + "///", "studio-key_42"}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 1500ms);
  EXPECT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
  output->stop();
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));

  const auto bodies = on_publish.bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find("call=publish&name=studio-key_42&"), std::string::npos) << bodies[0];
}

// The video frames' timestamps a viewer of the live stream reads back.
struct FrameSteps {
  std::mutex mutex;
  std::vector<GstClockTime> stamps;  // guarded by mutex

  static void on_frame(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
    auto* steps = static_cast<FrameSteps*>(self);
    std::lock_guard lock(steps->mutex);
    steps->stamps.push_back(GST_BUFFER_DTS_OR_PTS(buffer));
  }
};

TEST_F(Streaming, RtmpFramesAreAFramePeriodApart) {
  HttpResponder on_publish(200);
  RtmpServer server(root() / "nginx", "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(server.error(), "");
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Stream{server.url(), "steps"}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  std::thread feeder([&] { feed(*output, config, 4000ms); });
  ASSERT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
  std::this_thread::sleep_for(500ms);
  auto parsed = gst::parse_pipeline("rtmp2src location=\"" + server.url() +
                                    "/steps\" ! flvdemux name=d d.video ! queue ! fakesink name=sink sync=false "
                                    "signal-handoffs=true d.audio ! queue ! fakesink sync=false");
  ASSERT_TRUE(parsed) << parsed.error().message();
  gst::Pipeline viewer(std::move(parsed).value());
  FrameSteps steps;
  gst::Element sink = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(viewer.get()), "sink"));
  g_signal_connect(sink.get(), "handoff", G_CALLBACK(&FrameSteps::on_frame), &steps);
  ASSERT_NE(gst_element_set_state(viewer.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  feeder.join();
  output->stop();
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
  viewer.stop();

  std::lock_guard lock(steps.mutex);
  ASSERT_GE(steps.stamps.size(), 45u);
  // FLV counts milliseconds: 1/30 s is 33 or 34 of them. A picture dropped before the encoder on
  // a loaded machine leaves a gap of whole periods, which is no fault; a step of a part of one is.
  std::vector<std::int64_t> irregular;
  for (std::size_t i = 1; i < steps.stamps.size(); ++i) {
    const auto step = static_cast<std::int64_t>(steps.stamps[i] - steps.stamps[i - 1]) / 1'000'000;
    const auto periods = std::max<std::int64_t>(1, (step * 3 + 50) / 100);  // the nearest whole number
    if (step < periods * 100 / 3 - 1 || step > periods * 100 / 3 + 1) irregular.push_back(step);
  }
  EXPECT_TRUE(irregular.empty()) << ::testing::PrintToString(irregular) << " of " << steps.stamps.size();
}

TEST_F(Streaming, RtmpServerRefusingTheKeyShowsKeyRejected) {
  HttpResponder on_publish(403);
  RtmpServer server(root() / "nginx", "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(server.error(), "");
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Stream{server.url(), "expired-key"}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  const OutputStatus status = wait_refused(*output, config);
  EXPECT_EQ(status, OutputStatus::failed({"output.err.key_rejected", ""}));
}

TEST_F(Streaming, ClosedPortShowsTheConnectErrorAndStaysFailed) {
  // The key holds what quoting escapes, so the logged description is checked for its quoted form.
  const std::string key = R"(cl0sed"p0rt\k3y)";
  LogCapture log;
  const auto config = small_config();
  auto output = Output::start_with(
      OutputTarget::Stream{"rtmp://127.0.0.1:" + std::to_string(free_port(SOCK_STREAM)) + "/live", key}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  EXPECT_EQ(wait_refused(*output, config), OutputStatus::failed({"output.err.connect", ""}));
  output->stop();
  EXPECT_EQ(output->status(), OutputStatus::failed({"output.err.connect", ""}));
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(R"(/live/****")"), std::string::npos) << lines.front();
  for (const auto& line : lines) {
    for (const auto& form : {"cl0sed", "p0rt", "k3y"})
      EXPECT_EQ(line.find(form), std::string::npos) << form << " in " << line;
  }
}

// The server takes the connection and never answers: the sink gives up after its 5 s timeout,
// while the output is stopping. The failure stands; the stop watcher does not turn it into Stopped.
TEST_F(Streaming, FailureWhileStoppingIsNotOverwritten) {
  SilentListener dead;
  const auto config = small_config();
  auto output = Output::start_with(
      OutputTarget::Stream{"rtmp://127.0.0.1:" + std::to_string(dead.port()) + "/live", "dead-server-key"}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 2000ms);
  const auto stopped_at = std::chrono::steady_clock::now();
  output->stop();
  EXPECT_EQ(wait_ended(*output, 6000ms), OutputStatus::failed({"output.err.connect", ""}));
  std::this_thread::sleep_until(stopped_at + 5500ms);
  EXPECT_EQ(output->status(), OutputStatus::failed({"output.err.connect", ""}));
}
