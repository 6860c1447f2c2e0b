#pragma once
// The headphone feed: a small playback pipeline to the system's default audio output, into
// which the mixer pushes one period of interleaved stereo f32 at 48 kHz per tick. The pipeline
// stamps buffers as they arrive, keeps at most 200 ms queued (dropping the oldest when the
// sink falls behind) and plays without clock synchronisation. On a machine without a sound
// device the automatic sink falls back to one that discards the sound.
#include <span>
#include <string>

#include "engine/shared.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::studio {

// The fixed pipeline text, for 48 000 Hz stereo; its application source is named "src".
std::string headphone_pipeline_text();

// Parses `text`, takes its element "src" and sets it playing. Fails with the parser's
// message, "pipeline" when the text is not a pipeline (or has no "src"), or the reason the
// change to PLAYING failed.
Result<Headphones> start_headphones(const std::string& text);

// Hands the sound to the pipeline as one buffer of little-endian f32 without time stamps.
void push_sound(Headphones& headphones, std::span<const float> sound);

}  // namespace zelvan::studio
