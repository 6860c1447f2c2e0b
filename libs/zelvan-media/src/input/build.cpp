// InputRuntime::build: what each kind of source is made of.

#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "zelvan/base/overloaded.hpp"
#include "input/gif_input.hpp"
#include "input/playbin.hpp"
#include "input/stepped_inputs.hpp"
#include "input/title_inputs.hpp"
#include "zelvan/media/browser.hpp"
#include "zelvan/media/devices.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::media {
namespace {

using Input = std::shared_ptr<InputRuntime>;

constexpr const char* video_class = "Video/Source";
constexpr const char* audio_class = "Audio/Source";

// GStreamer hands out a new pipeline with a floating reference; sinking it makes the wrapper its
// owner, so a build that returns early releases the pipeline and what was added to it.
gst::Pipeline new_pipeline() { return gst::Pipeline(gst::Element::sink(gst_pipeline_new(nullptr))); }

// The bin takes a reference of its own, so the caller's Element stays valid for the attach that
// follows. GStreamer refuses an element that already has a parent or whose name is taken in the
// bin.
Status add(GstElement* pipeline, GstElement* element) {
  if (!gst_bin_add(GST_BIN(pipeline), element)) return Error("the pipeline refused an element");
  return ok_status();
}

// A factory that is not installed gives an empty Element rather than an error, so each caller must
// test the result before use and choose its own fallback or message.
gst::Element make_element(const char* factory) {
  return gst::Element::sink(gst_element_factory_make(factory, nullptr));
}

// A pipeline of one source element feeding the video or the audio bin, started.
Status run_single_source(const Input& input, gst::Element source, bool video) {
  // The order matters: GStreamer links only elements that share a parent, so the source joins the
  // pipeline before its bin is attached, and the pipeline is run, and given away, last.
  gst::Pipeline pipeline = new_pipeline();
  if (auto added = add(pipeline.get(), source.get()); !added) return added;
  auto attached = video ? InputRuntime::attach_video(input, pipeline.get(), source.get())
                        : InputRuntime::attach_audio(input, pipeline.get(), source.get());
  if (!attached) return attached;
  return InputRuntime::run(input, std::move(pipeline));
}

Status build_camera(const Input& input, const SourceKind::Camera& kind) {
  auto video = devices::create_element(kind.device, video_class);
  if (!video) return std::move(video).error();
  gst::Pipeline pipeline = new_pipeline();
  if (auto added = add(pipeline.get(), video->get()); !added) return added;
  if (auto attached = InputRuntime::attach_video(input, pipeline.get(), video->get()); !attached) return attached;
  // Sound is optional: no value and an empty name both mean a camera without it.
  if (kind.audio && !kind.audio->empty()) {
    // A camera whose sound device is missing still shows its picture.
    if (auto audio = devices::create_element(*kind.audio, audio_class); !audio) {
      logger("zelvan_media::input")
          ->warn(fmt::format("camera audio {}: {}", *kind.audio, audio.error().to_string()));
    } else {
      // Only a sound device that cannot be created is forgiven. Once it exists, a failure to add
      // or attach it ends the build, picture included.
      if (auto added = add(pipeline.get(), audio->get()); !added) return added;
      if (auto attached = InputRuntime::attach_audio(input, pipeline.get(), audio->get()); !attached) return attached;
    }
  }
  return InputRuntime::run(input, std::move(pipeline));
}

Status build_microphone(const Input& input, const SourceKind::Microphone& kind) {
  auto source = devices::create_element(kind.device, audio_class);
  // Unlike a camera's sound, a missing device is an error here, as the input would have nothing
  // else to give.
  if (!source) return std::move(source).error();
  return run_single_source(input, std::move(source).value(), /*video=*/false);
}

Status build_file(const Input& input, const SourceKind::File& kind) {
  auto uri = file_uri(kind.path);
  if (!uri) return std::move(uri).error();
  // Opening a pipe waits for a writer for ever: only files are played.
  std::error_code ec;
  // The overload with an error code does not throw, and it follows symbolic links, so a link to a
  // pipe is judged as the pipe.
  const auto status = std::filesystem::status(kind.path, ec);
  // Tested without looking at ec, since looking up a missing path may set that too.
  if (status.type() == std::filesystem::file_type::not_found)
    return Error(fmt::format("{}: not found", kind.path.string()));
  // When the status could not be read, the type says nothing about the file, so the path goes on
  // and opening it brings out the real error.
  if (!ec && status.type() != std::filesystem::file_type::regular)
    return Error(fmt::format("{}: not a file that can be played (a pipe, a device or a folder)", kind.path.string()));
  // GStreamer's GIF demuxer spins a processor and shows one picture: GIFs are played here.
  if (is_gif_file(kind.path)) return build_gif(input, kind.path);
  // A file starts paused, whereas a Stream goes through the same function with start_paused false.
  return InputRuntime::build_playbin(input, *uri, /*start_paused=*/true);
}

Status build_image(const Input& input, const SourceKind::Image& kind) {
  // A still needs no pipeline: the picture is loaded during the build, so a bad file fails the
  // build itself, and it is then set once as the input's frame.
  auto picture = input->load_picture(kind.path);
  if (!picture) return std::move(picture).error();
  input->set_frame(std::move(picture).value());
  return ok_status();
}

Status build_color(const Input& input, const SourceKind::Color& kind) {
  const auto& c = kind.rgba;
  // The first channel lands in the lowest byte and the fourth in the highest: {255, 128, 0, 255}
  // becomes 0xFF0080FF.
  const picture::PackedColor packed = picture::PackedColor{c[0]} | picture::PackedColor{c[1]} << 8 | picture::PackedColor{c[2]} << 16 |
                             picture::PackedColor{c[3]} << 24;
  // Only the colour is held; whoever shows it paints it at the input's size, so that size must
  // be one a picture may have.
  if (!picture_bytes(input->width, input->height))
    return Error(fmt::format("picture of {} × {} pixels is too large", input->width, input->height));
  input->set_solid_color(packed);
  return ok_status();
}

Status build_test_pattern(const Input& input) {
  gst::Element video = make_element("videotestsrc");
  gst::Element audio = make_element("audiotestsrc");
  if (!video || !audio) return Error("the test sources are not installed");
  // Live sources produce data at the pace of the clock, as a camera would, instead of as fast as
  // it is taken.
  g_object_set(video.get(), "is-live", TRUE, nullptr);
  // The pattern is an enum property; this helper sets it from its text name, where g_object_set
  // would expect the number.
  gst_util_set_object_arg(G_OBJECT(video.get()), "pattern", "smpte");
  // These are variadic arguments read by each property's type, so the numbers must be written as
  // doubles: a plain 1000 would be passed as an int and misread. The closing nullptr ends the
  // list.
  g_object_set(audio.get(), "is-live", TRUE, "freq", 1000.0, "volume", 0.15, nullptr);
  gst_util_set_object_arg(G_OBJECT(audio.get()), "wave", "sine");
  gst::Pipeline pipeline = new_pipeline();
  // Both sources go into one pipeline, so picture and sound run on the same clock.
  for (GstElement* source : {video.get(), audio.get()})
    if (auto added = add(pipeline.get(), source); !added) return added;
  if (auto attached = InputRuntime::attach_video(input, pipeline.get(), video.get()); !attached) return attached;
  if (auto attached = InputRuntime::attach_audio(input, pipeline.get(), audio.get()); !attached) return attached;
  return InputRuntime::run(input, std::move(pipeline));
}

Status build_screen(const Input& input) {
  gst::Element source = make_element("ximagesrc");
  if (source) {
    // Without damage tracking the source grabs the whole screen for each frame instead of only the
    // regions reported as changed.
    g_object_set(source.get(), "use-damage", FALSE, nullptr);
  } else {
    // The fallback depends on which element is installed, not on whether it can capture: an
    // ximagesrc that exists but fails later is not replaced.
    source = make_element("pipewiresrc");
  }
  if (!source) return Error("no screen capture element available");
  return run_single_source(input, std::move(source), /*video=*/true);
}

Status build_system_audio(const Input& input) {
  gst::Element source = make_element("pulsesrc");
  if (!source)
    return Error(
        "system audio capture is not available on this computer (on macOS install a loopback driver such as "
        "BlackHole and add it as a microphone)");
  // This PulseAudio name stands for the monitor of the default output, so what the computer plays
  // is recorded rather than a microphone.
  g_object_set(source.get(), "device", "@DEFAULT_MONITOR@", nullptr);
  return run_single_source(input, std::move(source), /*video=*/false);
}

// The page runs inside the build until the input stops; its frames reach the runtime only while
// it still exists.
Status build_browser(const Input& input, const SourceKind::Browser& kind) {
  // The local pointer keeps the flag alive for the whole run, which is given the flag itself and
  // not the pointer.
  const auto stop = input->stop_flag();
  return BrowserSource::run(kind.url, kind.transparent, input->width, input->height, *stop,
                            [weak = std::weak_ptr<InputRuntime>(input)](picture::Frame frame) {
                              if (const auto runtime = weak.lock()) runtime->set_frame(std::move(frame));
                            });
}

// Kinds whose sources come with their own modules.
}  // namespace

// Each kind has a handler of its own and there is no catch-all, so a new kind needs a line here.
// The handlers run on the calling thread, and their Status is passed back unchanged.
Status InputRuntime::build(const std::shared_ptr<InputRuntime>& input, const SourceKind& kind) {
  return kind.visit(Overloaded{
      [&](const SourceKind::Camera& k) { return build_camera(input, k); },
      [&](const SourceKind::Microphone& k) { return build_microphone(input, k); },
      [&](const SourceKind::File& k) { return build_file(input, k); },
      [&](const SourceKind::Stream& k) { return build_playbin(input, k.url, /*start_paused=*/false); },
      [&](const SourceKind::Image& k) { return build_image(input, k); },
      [&](const SourceKind::Color& k) { return build_color(input, k); },
      [&](const SourceKind::TestPattern&) { return build_test_pattern(input); },
      [&](const SourceKind::Screen&) { return build_screen(input); },
      [&](const SourceKind::SystemAudio&) { return build_system_audio(input); },
      [&](const SourceKind::Title& k) {
        input->set_title(k);
        return ok_status();
      },
      [&](const SourceKind::DataTitle& k) { return build_data_title(input, k); },
      [&](const SourceKind::Template& k) { return build_template(input, k); },
      [&](const SourceKind::TemplateLive& k) { return build_template_live(input, k); },
      [&](const SourceKind::Playlist& k) { return run_playlist(input, k); },
      [&](const SourceKind::Presentation& k) { return build_presentation(input, k); },
      [&](const SourceKind::Browser& k) { return build_browser(input, k); },
  });
}

}  // namespace zelvan::media
