/*
 * Gives each call a fixed answer: the controls have empty bodies, and the queries report no
 * picture, position, colour, error or item. The class keeps no state, so calls may come in any
 * order.
 */
#pragma once
// A media input that does nothing; benchmarks override only what they measure.
#include "zelvan/studio/media.hpp"

namespace zelvan::studio {

class IdleInput : public MediaInput {
 public:
  void play() override {}
  void pause() override {}
  void restart() override {}
  void seek_fraction(float) override {}
  void step(std::int32_t) override {}
  std::optional<Position> position() const override { return std::nullopt; }
  bool playing() const override { return false; }
  void stop() override {}
  void set_looping(bool) override {}
  void set_title(const media::TitleSpec&) override {}
  void set_template_values(const std::filesystem::path&, const std::map<std::string, std::string>&) override {}
  picture::SharedFrame frame() const override { return nullptr; }
  // Asks the virtual frame(), so a subclass that overrides frame() alone also changes what is
  // returned here, whatever instant is asked for.
  picture::SharedFrame frame_at(std::chrono::steady_clock::time_point, std::chrono::nanoseconds) override {
    return frame();
  }
  std::optional<picture::PackedColor> solid_color() const override { return std::nullopt; }
  // Leaves the output span as it was, neither adding to it nor clearing it.
  void mix_audio_until(std::chrono::steady_clock::time_point, std::span<float>, float) override {}
  bool take_end_notice() override { return false; }
  std::optional<std::string> error() const override { return std::nullopt; }
  bool has_audio() const override { return false; }
  std::optional<Item> item() const override { return std::nullopt; }
};

}  // namespace zelvan::studio
