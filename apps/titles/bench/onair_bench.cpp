// The on-air server on loopback: documents a second for 1 and 8 keep-alive clients of a
// 100-layer title, next to the server's answer to a poll of the unchanged document, the
// document's body alone (kept, and written anew), a copy of as many bytes, and the studio's
// reader given the same body again and a changed one.
#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cstring>
#include <fmt/format.h>

#include "server/answer.hpp"
#include "server/document.hpp"
#include "server/live.hpp"
#include "zelvan/media/on_air_document.hpp"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using namespace zelvan;
using zelvan::titles::Live;

media::Template hundred_layers() {
  media::Template t;
  t.name = "Busy";
  for (int i = 0; i < 50; ++i) {
    media::Layer box;
    box.name = fmt::format("box {}", i);
    box.bounds = {float(i * 10), float(i * 8), 400, 120};
    box.kind = media::kind::Rect{{20, 40, 160, 230}, 12, media::Gradient{{0, 0, 0, 255}, 90}, 2, media::opaque_black, false};
    box.anim_in = {media::AnimKind::SlideLeft, 0.5f, float(i) * 0.01f};
    media::Layer text;
    text.name = fmt::format("text {}", i);
    text.bounds = {float(i * 10 + 20), float(i * 8 + 20), 360, 80};
    text.kind = media::kind::Text{fmt::format("field{}", i), "Placeholder", 48, true, {255, 255, 255, 255},
                                  media::Align::Start, true, {}};
    text.anim_in = {media::AnimKind::Fade, 0.3f, 0};
    t.layers.push_back(std::move(box));
    t.layers.push_back(std::move(text));
  }
  return t;
}

struct Running {
  std::shared_ptr<Live> live;
  std::unique_ptr<titles::OnAirServer> server;
};

Running& running() {
  static Running r = [] {
    const auto t = hundred_layers();
    media::FieldValues values;
    for (int i = 0; i < 50; ++i) values[fmt::format("field{}", i)] = fmt::format("Value number {}", i);
    Running started{std::make_shared<Live>(t, values), nullptr};
    titles::stamp_take(*started.live, true, 1'700'000'000'000);
    titles::publish(*started.live, t, values, true);
    started.server = titles::start_on_air_server(started.live, 0).value();
    return started;
  }();
  return r;
}

void BM_Memcpy(benchmark::State& state) {
  const std::string document = titles::on_air_document(*running().live).value();
  std::string copy(document.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), document.data(), document.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(document.size()));
}
BENCHMARK(BM_Memcpy);

// The server's whole answer to a GET while the document is unchanged, without the socket.
void BM_UnchangedPoll(benchmark::State& state) {
  Running& r = running();
  http::request<http::empty_body> request(http::verb::get, "/api/title/current", 11);
  request.set(http::field::host, fmt::format("127.0.0.1:{}", r.server->port()));
  for (auto _ : state) {
    auto response = titles::answer(request, *r.live, r.server->port());
    benchmark::DoNotOptimize(response);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnchangedPoll);

// The body written anew every time, as after each change of the record.
void BM_DocumentRewritten(benchmark::State& state) {
  Live& live = *running().live;
  for (auto _ : state) {
    {
      const std::lock_guard lock(live.mutex);
      ++live.generation;
    }
    auto document = titles::on_air_document(live);
    benchmark::DoNotOptimize(document);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DocumentRewritten);

// The studio's live-template reader given the body it read last: no parse.
void BM_StudioSameBody(benchmark::State& state) {
  const std::string body = titles::on_air_document(*running().live).value();
  media::OnAirReader reader;
  if (!reader.read(body)) state.SkipWithError("refused");
  for (auto _ : state) {
    auto read = reader.read(body);
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StudioSameBody);

// The same reader given a changed body every time (the visible flag flips): a parse each.
void BM_StudioChangedBody(benchmark::State& state) {
  const std::string shown = titles::on_air_document(*running().live).value();
  std::string hidden = shown;
  const std::string_view visible = R"("visible":true)";
  hidden.replace(hidden.find(visible), visible.size(), R"("visible":false)");
  media::OnAirReader reader;
  bool flip = false;
  for (auto _ : state) {
    auto read = reader.read(flip ? hidden : shown);
    flip = !flip;
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StudioChangedBody);

void BM_Document(benchmark::State& state) {
  Live& live = *running().live;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto document = titles::on_air_document(live);
    bytes = document->size();
    benchmark::DoNotOptimize(document);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Document);

// Each benchmark thread is one client with a keep-alive connection of its own.
void BM_OnAirGet(benchmark::State& state) {
  const auto port = running().server->port();
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::address_v4::loopback(), port});
  http::request<http::empty_body> request(http::verb::get, "/api/title/current", 11);
  request.set(http::field::host, fmt::format("127.0.0.1:{}", port));
  boost::beast::flat_buffer buffer;
  for (auto _ : state) {
    http::write(socket, request);
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    if (response.result() != http::status::ok) state.SkipWithError("not 200");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnAirGet)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
