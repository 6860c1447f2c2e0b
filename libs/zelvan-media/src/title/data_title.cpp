// Title inputs: the Title kind's card and the DataTitle poller.
#include <optional>
#include <string>
#include <thread>

#include "input/title_documents.hpp"
#include "input/title_inputs.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/http.hpp"
#include "zelvan/media/text.hpp"
#include "zelvan/media/title.hpp"

namespace zelvan::media {
namespace {

constexpr auto poll_interval = std::chrono::milliseconds(400);

Result<Data> fetch_data(HttpClient& client, const std::string& url) {
  auto body = client.get_text(url);
  if (!body) return std::move(body).error();
  return read_data_document(*body);
}

void show_data(InputRuntime& input, const Data& data, TitleLayout layout) {
  if (!data.visible || is_blank(data.headline)) return show_nothing(input);
  TitleSpec spec;
  spec.headline = data.headline;
  spec.subline = data.subline;
  spec.layout = layout;
  if (data.accent) spec.accent_rgb = *data.accent;
  if (data.image_path && !data.image_path->empty()) spec.avatar = std::filesystem::path(*data.image_path);
  input.set_frame(title::render(spec, input.width, input.height));
}

}  // namespace

void show_nothing(InputRuntime& input) {
  if (auto blank = picture::Frame::blank(input.width, input.height)) input.set_frame(std::move(blank).value());
}

void InputRuntime::set_title(const TitleSpec& spec) { set_frame(title::render(spec, width, height)); }

Status SourceKindDescriptor<SourceKind::Title>::build(const std::shared_ptr<InputRuntime>& input,
                                                      const SourceKind::Title& kind) {
  input->set_title(kind);
  return ok_status();
}

namespace {

// Body of a data-title input's thread: polls `url` every 400 ms and draws the card of each
// changed document in `layout`. Holds the runtime only for one cycle.
void poll_title(std::string url, TitleLayout layout, std::shared_ptr<const std::atomic<bool>> stop,
                std::weak_ptr<InputRuntime> weak) {
  HttpClient client;
  std::optional<Data> previous;
  while (!stop->load()) {
    {
      const auto input = weak.lock();
      if (!input) return;
      auto data = fetch_data(client, url);
      if (!data) {
        input->set_error(data.error().to_string());
      } else {
        input->set_error(std::nullopt);
        // A steady document costs one request and no drawing.
        if (!previous || *previous != *data) {
          show_data(*input, *data, layout);
          previous = std::move(data).value();
        }
      }
    }
    std::this_thread::sleep_for(poll_interval);
  }
}

}  // namespace

// A transparent picture now, then a thread that polls the URL for the card's texts.
Status SourceKindDescriptor<SourceKind::DataTitle>::build(const std::shared_ptr<InputRuntime>& input,
                                                          const SourceKind::DataTitle& kind) {
  show_nothing(*input);
  std::thread(poll_title, kind.url, kind.layout, input->stop_flag(), std::weak_ptr(input)).detach();
  return ok_status();
}

}  // namespace zelvan::media
