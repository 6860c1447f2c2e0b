#pragma once
// A viewer of an output: decodes its pictures and sound as fast as they come (no clock), notes
// each picture's arrival, timestamp and time code, and the timestamp of each beep's first
// sample (the first sample above a threshold after 200 ms of silence).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "live_timing/capture.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/gst.hpp"

namespace zelvan::studio::live_timing {

// The time code of a decoded picture whose first plane is its luma (I420); none when the
// picture cannot be mapped.
std::optional<Reading> read_sample(GstSample* sample);

class Reader {
 public:
  // An SRT listener on 127.0.0.1:`port` for an output to call.
  static Result<std::unique_ptr<Reader>> listen(std::uint16_t port);
  // A caller of the SRT listener on 127.0.0.1:`port` (a sender, read directly).
  static Result<std::unique_ptr<Reader>> call(std::uint16_t port);
  // Reads an MP4 recording to its end, or for at most `timeout`.
  static Result<Capture> read_file(const std::filesystem::path& path, std::chrono::seconds timeout);

  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // What has been read so far.
  Capture capture() const;

  struct Sinks;

 private:
  Reader() = default;
  static Result<std::unique_ptr<Reader>> start(const std::string& head);

  media::gst::Pipeline pipeline_;
  std::unique_ptr<Sinks> sinks_;  // the appsinks' callbacks' state
};

}  // namespace zelvan::studio::live_timing
