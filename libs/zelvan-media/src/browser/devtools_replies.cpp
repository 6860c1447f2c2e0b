// Reading the browser's answers: the target list, screencast events and their pictures, and
// command replies; apart from the commands' writing, so that each file compiles in a few seconds.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "browser/devtools.hpp"
#include "zelvan/base/base64.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::media::browser {

std::optional<std::string> page_target(std::string_view body, std::uint16_t port) {
  const auto list = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return std::nullopt;
  for (const auto& target : list) {
    if (!target.is_object()) continue;
    const auto type = target.find("type");
    if (type == target.end() || *type != "page") continue;
    const auto address = target.find("webSocketDebuggerUrl");
    if (address == target.end() || !address->is_string()) return std::nullopt;
    const auto& text = address->get_ref<const std::string&>();
    if (!text.starts_with(fmt::format("ws://127.0.0.1:{}/", port))) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::optional<ScreencastFrame> screencast_frame(std::string_view message) {
  const auto event = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!event.is_object()) return std::nullopt;
  const auto method = event.find("method");
  if (method == event.end() || *method != "Page.screencastFrame") return std::nullopt;
  ScreencastFrame frame;
  const auto params = event.find("params");
  if (params == event.end() || !params->is_object()) return frame;
  if (const auto id = params->find("sessionId"); id != params->end()) frame.session_id = *id;
  if (const auto data = params->find("data"); data != params->end() && data->is_string())
    frame.data = data->get<std::string>();
  return frame;
}

namespace {

// The browser's screencast pictures hold its compositor's premultiplied colours, whatever the
// format says; a Frame holds straight alpha.
void unpremultiply(picture::Frame& frame) {
  for (std::size_t i = 0; i < frame.data.size(); i += 4) {
    std::uint8_t* p = &frame.data[i];
    const unsigned alpha = p[3];
    if (alpha == 0 || alpha == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + alpha / 2) / alpha));
  }
}

// `image` stretched to width × height with nearest sampling, its pixels copied as they are.
std::optional<picture::Frame> stretched(const picture::Frame& image, std::uint32_t width, std::uint32_t height) {
  auto frame = picture::Frame::blank(width, height);
  if (!frame) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint64_t sy = std::uint64_t{y} * image.height / height;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t sx = std::uint64_t{x} * image.width / width;
      std::memcpy(&frame->data[(std::uint64_t{y} * width + x) * 4], &image.data[(sy * image.width + sx) * 4], 4);
    }
  }
  return std::move(frame).value();
}

}  // namespace

std::optional<picture::Frame> frame_from_image(std::string_view base64, std::uint32_t width, std::uint32_t height) {
  const auto bytes = decode_base64(base64);
  if (!bytes) return std::nullopt;
  auto image = picture::decode_picture(*bytes);
  if (!image || image->width == 0 || image->height == 0) return std::nullopt;
  unpremultiply(*image);
  if (image->width == width && image->height == height) return std::move(*image);
  return stretched(*image, width, height);
}

std::optional<NavigationReply> navigation_reply(std::string_view message, std::uint64_t id) {
  const auto reply = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return std::nullopt;
  const auto found = reply.find("id");
  if (found == reply.end() || !found->is_number_unsigned() || found->get<std::uint64_t>() != id) return std::nullopt;
  NavigationReply answer;
  // A refused command carries "error"; a navigation that failed carries "errorText".
  if (const auto error = reply.find("error"); error != reply.end()) {
    const auto text = error->is_object() ? error->find("message") : error->end();
    answer.error = text != error->end() && text->is_string() ? text->get<std::string>() : error->dump();
  } else if (const auto result = reply.find("result"); result != reply.end() && result->is_object()) {
    const auto text = result->find("errorText");
    if (text != result->end() && text->is_string() && !text->get_ref<const std::string&>().empty())
      answer.error = text->get<std::string>();
  }
  return answer;
}

}  // namespace zelvan::media::browser
