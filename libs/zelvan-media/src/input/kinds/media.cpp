// Sources read from files and addresses: media files, network streams, pictures, plain colours
// and web pages.
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "input/gif_input.hpp"
#include "input/pipeline.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::media {

using Input = std::shared_ptr<InputRuntime>;

Status SourceKindDescriptor<SourceKind::File>::build(const Input& input, const SourceKind::File& kind) {
  auto uri = file_uri(kind.path);
  if (!uri) return std::move(uri).error();
  // Opening a pipe waits for a writer for ever: only files are played.
  std::error_code ec;
  const auto status = std::filesystem::status(kind.path, ec);
  if (status.type() == std::filesystem::file_type::not_found)
    return Error(fmt::format("{}: not found", kind.path.string()));
  if (!ec && status.type() != std::filesystem::file_type::regular)
    return Error(fmt::format("{}: not a file that can be played (a pipe, a device or a folder)", kind.path.string()));
  // GStreamer's GIF demuxer spins a processor and shows one picture: GIFs are played here.
  if (is_gif_file(kind.path)) return build_gif(input, kind.path);
  return build_playbin(input, *uri, /*start_paused=*/true);
}

Status SourceKindDescriptor<SourceKind::Stream>::build(const Input& input, const SourceKind::Stream& kind) {
  return build_playbin(input, kind.url, /*start_paused=*/false);
}

Status SourceKindDescriptor<SourceKind::Image>::build(const Input& input, const SourceKind::Image& kind) {
  auto picture = input->load_picture(kind.path);
  if (!picture) return std::move(picture).error();
  input->set_frame(std::move(picture).value());
  return ok_status();
}

Status SourceKindDescriptor<SourceKind::Color>::build(const Input& input, const SourceKind::Color& kind) {
  const auto& c = kind.rgba;
  const picture::PackedColor packed = picture::PackedColor{c[0]} | picture::PackedColor{c[1]} << 8 |
                                      picture::PackedColor{c[2]} << 16 | picture::PackedColor{c[3]} << 24;
  // Only the colour is held; whoever shows it paints it at the input's size, so that size must
  // be one a picture may have.
  if (!picture_bytes(input->width, input->height))
    return Error(fmt::format("picture of {} × {} pixels is too large", input->width, input->height));
  input->set_solid_color(packed);
  return ok_status();
}

// The page runs inside the build until the input stops; its frames reach the runtime only while
// it still exists.
Status SourceKindDescriptor<SourceKind::Browser>::build(const Input& input, const SourceKind::Browser& kind) {
  const auto stop = input->stop_flag();
  return BrowserSource::run(kind.url, kind.transparent, input->width, input->height, *stop,
                            [weak = std::weak_ptr<InputRuntime>(input)](picture::Frame frame) {
                              if (const auto runtime = weak.lock()) runtime->set_frame(std::move(frame));
                            });
}

}  // namespace zelvan::media
