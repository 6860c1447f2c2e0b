// The live sources made of capture and test elements: cameras, microphones, the screen, the
// computer's sound and the test pattern.
#include <fmt/format.h>

#include "input/pipeline.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/devices.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using Input = std::shared_ptr<InputRuntime>;

constexpr const char* video_class = "Video/Source";
constexpr const char* audio_class = "Audio/Source";

// GStreamer hands out new elements with a floating reference; sink turns it into one this handle
// owns.
gst::Pipeline new_pipeline() { return gst::Pipeline(gst::Element::sink(gst_pipeline_new(nullptr))); }

// The bin takes a reference of its own, so the caller's handle stays valid and is released
// separately.
Status add(GstElement* pipeline, GstElement* element) {
  if (!gst_bin_add(GST_BIN(pipeline), element)) return Error("the pipeline refused an element");
  return ok_status();
}

// Empty when the plugin that provides the factory is not installed; callers test for that before
// they set properties.
gst::Element make_element(const char* factory) {
  return gst::Element::sink(gst_element_factory_make(factory, nullptr));
}

// A pipeline of one source element feeding the video or the audio bin, started.
Status run_single_source(const Input& input, gst::Element source, bool video) {
  gst::Pipeline pipeline = new_pipeline();
  // The source must be in the pipeline before its sink bin is attached, since GStreamer links only
  // elements that share a parent.
  if (auto added = add(pipeline.get(), source.get()); !added) return added;
  auto attached = video ? attach_video(input, pipeline.get(), source.get())
                        : attach_audio(input, pipeline.get(), source.get());
  if (!attached) return attached;
  // Until run_pipeline() stores it, the pipeline belongs to this function, so an early return
  // leaves the input without one.
  return run_pipeline(input, std::move(pipeline));
}

}  // namespace

// The picture is required and the sound optional: a missing camera fails the build, a missing
// sound device is only logged. A sound element that was made but cannot be added or linked still
// fails the whole build.
Status SourceKindDescriptor<SourceKind::Camera>::build(const Input& input, const SourceKind::Camera& kind) {
  auto video = devices::create_element(kind.device, video_class);
  if (!video) return std::move(video).error();
  gst::Pipeline pipeline = new_pipeline();
  if (auto added = add(pipeline.get(), video->get()); !added) return added;
  if (auto attached = attach_video(input, pipeline.get(), video->get()); !attached) return attached;
  // An empty device name counts as no sound, just like an absent one.
  if (kind.audio && !kind.audio->empty()) {
    // A camera whose sound device is missing still shows its picture.
    if (auto audio = devices::create_element(*kind.audio, audio_class); !audio) {
      logger("zelvan_media::input")
          ->warn(fmt::format("camera audio {}: {}", *kind.audio, audio.error().to_string()));
    } else {
      if (auto added = add(pipeline.get(), audio->get()); !added) return added;
      if (auto attached = attach_audio(input, pipeline.get(), audio->get()); !attached) return attached;
    }
  }
  return run_pipeline(input, std::move(pipeline));
}

Status SourceKindDescriptor<SourceKind::Microphone>::build(const Input& input, const SourceKind::Microphone& kind) {
  auto source = devices::create_element(kind.device, audio_class);
  if (!source) return std::move(source).error();
  return run_single_source(input, std::move(source).value(), /*video=*/false);
}

Status SourceKindDescriptor<SourceKind::TestPattern>::build(const Input& input, const SourceKind::TestPattern&) {
  gst::Element video = make_element("videotestsrc");
  gst::Element audio = make_element("audiotestsrc");
  if (!video || !audio) return Error("the test sources are not installed");
  // As live sources they produce at the pace of the clock, as a capture device does, instead of as
  // fast as the sinks accept data.
  g_object_set(video.get(), "is-live", TRUE, nullptr);
  // The pattern is an enum property; this call looks the value up by its short name, which
  // g_object_set would not do.
  gst_util_set_object_arg(G_OBJECT(video.get()), "pattern", "smpte");
  // These are variadic arguments, so each literal must have the property's exact type: 1000.0 and
  // 0.15 are doubles, and a plain 1000 would be misread.
  g_object_set(audio.get(), "is-live", TRUE, "freq", 1000.0, "volume", 0.15, nullptr);
  gst_util_set_object_arg(G_OBJECT(audio.get()), "wave", "sine");
  gst::Pipeline pipeline = new_pipeline();
  for (GstElement* source : {video.get(), audio.get()})
    if (auto added = add(pipeline.get(), source); !added) return added;
  if (auto attached = attach_video(input, pipeline.get(), video.get()); !attached) return attached;
  if (auto attached = attach_audio(input, pipeline.get(), audio.get()); !attached) return attached;
  return run_pipeline(input, std::move(pipeline));
}

Status SourceKindDescriptor<SourceKind::Screen>::build(const Input& input, const SourceKind::Screen&) {
  // The X11 source is preferred and PipeWire is the fallback. The choice rests on which element
  // can be made, not on whether a display can be opened.
  gst::Element source = make_element("ximagesrc");
  if (source) {
    // Grabs the full picture each time instead of tracking the changed regions of the screen.
    g_object_set(source.get(), "use-damage", FALSE, nullptr);
  } else {
    source = make_element("pipewiresrc");
  }
  if (!source) return Error("no screen capture element available");
  return run_single_source(input, std::move(source), /*video=*/true);
}

Status SourceKindDescriptor<SourceKind::SystemAudio>::build(const Input& input, const SourceKind::SystemAudio&) {
  gst::Element source = make_element("pulsesrc");
  if (!source)
    return Error(
        "system audio capture is not available on this computer (on macOS install a loopback driver such as "
        "BlackHole and add it as a microphone)");
  // PulseAudio's name for the monitor of the default output, which records what the computer
  // plays; the default device would usually be a microphone.
  g_object_set(source.get(), "device", "@DEFAULT_MONITOR@", nullptr);
  return run_single_source(input, std::move(source), /*video=*/false);
}

}  // namespace zelvan::media
