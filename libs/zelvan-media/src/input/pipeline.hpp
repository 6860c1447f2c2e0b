#pragma once
// What the kinds' builds make their pipelines of: an input's own sink bins, attaching them,
// playbin inputs, and starting and watching a pipeline.
#include <filesystem>
#include <memory>
#include <string>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// The two sink bins of an input; their callbacks hold only a weak reference to it.
Result<gst::Element> video_bin(const std::shared_ptr<InputRuntime>& input);
Result<gst::Element> audio_bin(const std::shared_ptr<InputRuntime>& input);
// Adds the input's video (audio) bin to `pipeline` and links `source` to it.
Status attach_video(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline, GstElement* source);
Status attach_audio(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline, GstElement* source);

// The "file://" URI of an absolute path; a relative one is refused (GLib's message), never
// resolved against the current folder.
Result<std::string> file_uri(const std::filesystem::path& path);

// A "playbin" pipeline for a URI, ending in an input's own sink bins (not started, not stored).
Result<gst::Pipeline> make_playbin(const std::shared_ptr<InputRuntime>& input, const std::string& uri);
// A playbin on `uri` with the input's bins, started playing or paused, watched and stored.
Status build_playbin(const std::shared_ptr<InputRuntime>& input, const std::string& uri, bool start_paused);

// Sets the pipeline PLAYING ("start input: <reason from the bus>" on failure), watches its bus
// and stores it.
Status run_pipeline(const std::shared_ptr<InputRuntime>& input, gst::Pipeline pipeline);
// Starts the bus-watch thread of `pipeline` (end of stream, errors, reconnection).
void watch_pipeline(const std::shared_ptr<InputRuntime>& input, GstElement* pipeline);

}  // namespace zelvan::media
