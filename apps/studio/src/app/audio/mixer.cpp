// The Mixer tab: one strip per input with sound, and the master.
#include <utility>
#include <vector>

#include "app/audio/strip.hpp"
#include "app/audio/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::audio {

namespace {

using pieces::El;
using M = Message;

constexpr float name_width = 70;
constexpr float input_meter = 5;
constexpr float master_meter = 6;
constexpr float scroll_bar = 10;

bool has_strip(const InputInfo& input) {
  return input.has_audio || sound_only(input.config.kind);
}

bool soloed(const MixerState& state, std::uint64_t id) {
  const auto* solo = state.headphones_source.get_if<MonitorSource::Solo>();
  return state.headphones_on && solo && solo->input == id;
}

El bus_buttons(const InputInfo& input, std::size_t first) {
  std::vector<El> buttons;
  for (std::size_t b = first; b < first + 4; ++b)
    buttons.push_back(toggle(std::string(bus_letters[b]), 9, ui::Padding(1, 3), b == 0 ? pieces::red : pieces::blue,
                             (input.config.buses >> b) & 1u, M::Bus{input.id, b}));
  return ui::row<M>(std::move(buttons)).spacing(1);
}

El input_strip(const Studio& studio, const InputInfo& input) {
  const std::uint64_t id = input.id;
  const InputConfig& config = input.config;
  return ui::container<M>(
             ui::column<M>(
                 ui::container<M>(ui::text(strip_name(config.name)).size(11)).center_x(name_width),
                 fader_and_meters(config.volume, [id](float v) { return Message(M::Volume{id, v}); }, input.level,
                                  input_meter, 3),
                 ui::text(level_text(config.volume)).size(10).color(pieces::label_grey),
                 ui::row<M>(toggle("M", 10, ui::Padding(2, 6), pieces::red, config.muted, M::Mute{id}),
                            pieces::tip(toggle("🎧", 10, ui::Padding(2, 4), pieces::amber,
                                               soloed(studio.engine_state, id), M::Solo{id}),
                                        i18n::t("studio.tip.pfl")))
                     .spacing(2),
                 pieces::tip(toggle("AFV", 9, ui::Padding(2, 4), pieces::blue, config.audio_follows_video,
                                    M::AudioFollow{id}),
                             i18n::t("studio.tip.afv")),
                 bus_buttons(input, 0), bus_buttons(input, 4))
                 .spacing(3)
                 .height(ui::Fill))
      .padding(3)
      .height(ui::Fill)
      .id("strip-" + std::to_string(id));
}

El master_strip(const MixerState& state) {
  return ui::container<M>(
             ui::column<M>(
                 ui::container<M>(ui::text(i18n::t("studio.master")).size(11)).center_x(name_width),
                 fader_and_meters(state.master_volume, [](float v) { return M::master_volume(v); },
                                  state.master_level, master_meter, 3),
                 ui::text(level_text(state.master_volume)).size(10).color(pieces::label_grey),
                 toggle("M", 10, ui::Padding(2, 8), pieces::red, state.master_mute, M::MasterMute{}))
                 .spacing(3)
                 .height(ui::Fill))
      .padding(3)
      .height(ui::Fill)
      .style(ui::ContainerStyle{.background = pieces::block_background})
      .id("master-strip");
}

}  // namespace

El audio_mixer(const Studio& studio) {
  // Strips read like a console, left to right, in every language.
  auto strips = ui::row<M>().spacing(2).height(ui::Fill);
  for (const InputInfo& input : studio.inputs)
    if (has_strip(input)) strips.push(input_strip(studio, input));
  return ui::dir_row<M>(ui::scrollable<M>(El(std::move(strips).id("strips")))
                            .direction(ui::ScrollDirection::Horizontal)
                            .scrollbar(ui::Scrollbar{scroll_bar, 0, scroll_bar})
                            .width(ui::Fill)
                            .height(ui::Fill),
                        master_strip(studio.engine_state))
      .spacing(6)
      .height(ui::Fill);
}

}  // namespace zelvan::studio::audio
