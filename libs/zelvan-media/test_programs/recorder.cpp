// A recording process for the tests that kill one: records a small test picture and tone to the
// MP4 file named by its argument, writes "live" to its standard output once the recording is on
// air, and goes on for at most a minute, so a test can kill it mid-way.
#include <chrono>
#include <cstdio>

#include "output_support.hpp"

namespace media = zelvan::media;
namespace mt = zelvan::media::testing;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recorder FILE.mp4\n");
    return 2;
  }
  mt::init_gst();
  const auto config = mt::small_config();
  auto output = media::Output::start_with(media::OutputTarget::Record{argv[1], media::Container::Mp4}, config);
  if (!output) {
    std::fprintf(stderr, "%s\n", output.error().to_string().c_str());
    return 1;
  }
  bool said_live = false;
  for (auto fed = 0ms; fed < 60s; fed += 100ms) {
    mt::feed(*output, config, 100ms);
    if (!said_live && output->status().kind == media::OutputStatus::Live) {
      std::printf("live\n");
      std::fflush(stdout);
      said_live = true;
    }
  }
  output->stop();
  return mt::wait_ended(*output).kind == media::OutputStatus::Stopped ? 0 : 1;
}
