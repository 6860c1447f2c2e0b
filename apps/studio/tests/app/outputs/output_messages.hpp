#pragma once
// The output tests' studio: recording folders made in the temporary home, and the last output
// started with the recording file or stream destination it was given.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/studio_fixture.hpp"

namespace zelvan::studio::testing {

class OutputMessages : public StudioTest {
 protected:
  Studio& start_in_folder() {
    Studio& s = start();
    s.settings.record_folder = root() / "rec";
    s.settings.dazeraredid_folder = root() / "iso";
    std::filesystem::create_directories(s.settings.record_folder);
    std::filesystem::create_directories(s.settings.dazeraredid_folder);
    return s;
  }
  std::shared_ptr<OutputProbe> last_output() const { return media->outputs().back(); }
  static std::filesystem::path path_of(const OutputProbe& probe) { return probe.target.get_if<media::OutputTarget::Record>()->path; }
  void enable(std::size_t index, std::string url, std::string key) {
    send(Message::DestinationChanged{index, DestinationField::Enabled{true}});
    send(Message::DestinationChanged{index, DestinationField::Url{std::move(url)}});
    send(Message::DestinationChanged{index, DestinationField::Key{std::move(key)}});
  }
};

}  // namespace zelvan::studio::testing
