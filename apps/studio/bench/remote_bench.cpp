// The remote-control server as phones and button boxes use it: "/api/state" over keep-alive
// loopback connections (8 clients, each sending its next request when the last answer is in)
// against the server's 2 workers, and the snapshot encoder on a 640 × 360 program monitor. The
// Memcpy row copies that monitor's bytes once, to compare machines.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "app/remote/jpeg.hpp"
#include "app/remote/server.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {
namespace {

namespace asio = boost::asio;

constexpr int client_count = 8;
constexpr std::uint32_t monitor_width = 640, monitor_height = 360;

// A program-like picture: gradients, so the encoder has detail to work on.
picture::Frame monitor_picture() {
  // Four bytes a pixel, 640 × 360 × 4 = 921,600 in all, rows packed with no padding; the loops
  // below overwrite every one.
  picture::Frame frame{std::vector<std::uint8_t>(std::size_t(monitor_width) * monitor_height * 4), monitor_width,
                     monitor_height};
  for (std::uint32_t y = 0; y < monitor_height; ++y)
    for (std::uint32_t x = 0; x < monitor_width; ++x) {
      auto* p = &frame.data[(std::size_t(y) * monitor_width + x) * 4];
      // Scaled to the width before the division, so the ramp runs from 0 to 254: x = 639 gives
      // 162,945 / 640 = 254.
      p[0] = std::uint8_t(x * 255 / monitor_width);
      p[1] = std::uint8_t(y * 255 / monitor_height);
      // x reaches 639, so the mask wraps the pattern every 256 pixels: x = 300, y = 5 gives 297,
      // stored as 41.
      p[2] = std::uint8_t((x ^ y) & 0xFF);
      p[3] = 255;
    }
  return frame;
}

// A state document the size of a studio with 12 inputs.
std::string state_document() {
  std::string inputs;
  // The comma goes before every entry but the first, which keeps the array valid JSON.
  for (int i = 1; i <= 12; ++i)
    inputs += (i > 1 ? "," : "") + std::string(R"({"number":)") + std::to_string(i) + R"(,"id":)" + std::to_string(i) +
              R"(,"name":"Camera )" + std::to_string(i) + R"(","mute":false})";
  return R"({"inputs":[)" + inputs +
         R"(],"program":1,"preview":2,"overlays":[null,null,null,null,null,null,null,null],"stingers":[false,false,false,false,false,false,false,false],"recording":false,"streaming":false,"fadeToBlack":false})";
}

// Each iteration runs the clients for one second on new connections and adds their answers to the
// total, from which the rate is worked out at the end.
void BM_StateRequests(benchmark::State& bench) {
  auto engine = std::make_shared<Engine>(VideoSettings{1280, 720, 30},
                                         EngineServices{.media = {}, .clock = {}, .mixer_thread = false});
  // Asks for port 0 and connects to the port found in the context; the password must match the key
  // header in the request below.
  auto started = remote::start(0, "benchpass", engine, {});
  if (!started) {
    bench.SkipWithError(started.error().message().c_str());
    return;
  }
  RemoteCtx ctx = std::move(started).value();
  ctx.state->set(state_document());
  // HTTP/1.1 keeps the connection open unless told otherwise, so each client can send this same
  // text again and again on one socket.
  const std::string request =
      "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nx-zelvan-key: benchpass\r\n\r\n";
  std::int64_t total = 0;
  for (auto _ : bench) {
    std::atomic<std::int64_t> answered{0};
    // Taken before the threads start, so starting and connecting use up part of the second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::vector<std::thread> clients;
    for (int c = 0; c < client_count; ++c)
      clients.emplace_back([&] {
        // Every call on the socket blocks, so the context is never run and each client can own
        // one.
        asio::io_context io;
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::address_v4::loopback(), ctx.port});
        asio::streambuf buffer;
        std::int64_t mine = 0;
        // Checked only between requests: one sent just before the deadline is still read to its
        // end and counted.
        while (std::chrono::steady_clock::now() < until) {
          asio::write(socket, asio::buffer(request));
          // Header, then the body of the length it names.
          const std::size_t header = asio::read_until(socket, buffer, "\r\n\r\n");
          // read_until may take in more than the header; its result counts only the bytes up to
          // and including the blank line.
          std::string head(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + header);
          buffer.consume(header);
          const auto at = head.find("Content-Length: ");
          // 16 is the length of "Content-Length: "; stoul stops at the line's end.
          const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
          // Part of the body may already be buffered: with 380 of 700 bytes there, 320 are read.
          // The test also keeps the unsigned subtraction from wrapping.
          if (buffer.size() < length) asio::read(socket, buffer, asio::transfer_exactly(length - buffer.size()));
          buffer.consume(length);
          ++mine;
        }
        // Added once per client, so the threads do not contend for the counter while measuring.
        answered += mine;
      });
    // The threads use this iteration's locals by reference, so they must end before the total is
    // read and the locals go.
    for (auto& client : clients) client.join();
    total += answered.load();
    bench.SetIterationTime(1.0);
  }
  // Divided by the manual time, one second per iteration: 30,000 answers over 3 iterations show as
  // 10,000 per second.
  bench.counters["requests_per_s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StateRequests)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_JpegProgramMonitor(benchmark::State& bench) {
  const picture::Frame frame = monitor_picture();
  for (auto _ : bench) benchmark::DoNotOptimize(remote::jpeg(frame));
}
BENCHMARK(BM_JpegProgramMonitor)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& bench) {
  const picture::Frame frame = monitor_picture();
  // Allocated before the loop, so that only the copy is timed.
  std::vector<std::uint8_t> copy(frame.data.size());
  for (auto _ : bench) {
    std::memcpy(copy.data(), frame.data.data(), frame.data.size());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvan::studio
