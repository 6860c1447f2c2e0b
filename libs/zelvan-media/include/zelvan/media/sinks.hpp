#pragma once
// The two sink bins every GStreamer-fed input ends in: a video bin that letterboxes any picture
// into an RGBA frame of the studio size and hands over the newest one, and an audio bin that
// turns any sound into 48 000 Hz interleaved stereo f32. Each hands its data over with the
// instant it belongs to on the pipeline's clock: its base time plus its running time. Fed by a
// file, they hand data over when that instant comes; fed by a live source, as soon as it comes.
//
// Threads: the callbacks run on GStreamer's streaming threads; they must not change the state of
// the pipeline they are part of.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media::sinks {

// The instant on the pipeline's clock that a picture or the first sample of a block of sound
// belongs to; none for data without a timestamp and for the preroll picture of a paused pipeline.
using Stamp = std::optional<std::chrono::nanoseconds>;
// Receives each new picture (and the preroll picture of a paused pipeline).
using FrameCallback = std::function<void(picture::Frame, Stamp)>;
// Receives each buffer of sound as interleaved stereo f32 samples.
using SampleCallback = std::function<void(std::span<const float>, Stamp)>;

// A bin with one sink pad: 3-buffer queue, conversion, letterboxing scale to
// width × height RGBA with square pixels, and an appsink ("vsink") that keeps only the newest
// sample. The error is the parser's when the description is refused.
Result<gst::Element> video_sink_bin(std::uint32_t width, std::uint32_t height, FrameCallback on_frame);

// A bin with one sink pad: queue, conversion and resampling to F32LE, 48 000 Hz, 2 channels,
// interleaved, and an appsink ("asink").
Result<gst::Element> audio_sink_bin(SampleCallback on_samples);

// Copies an RGBA video sample into a tightly packed frame, dropping any padding at the row ends.
// None when the caps cannot be read, the buffer cannot be mapped or is too short for its rows.
std::optional<picture::Frame> sample_to_frame(GstSample* sample);

}  // namespace zelvan::media::sinks
