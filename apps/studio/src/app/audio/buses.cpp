// The Buses tab: strips for buses A to G and the headphone block.
#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/audio/strip.hpp"
#include "app/audio/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::audio {

namespace {

using pieces::El;
using M = Message;

constexpr float bus_meter = 4;
constexpr float headphones_top = 1.4f;

El bus_strip(const MixerState& state, std::size_t bus) {
  return ui::column<M>(ui::text(std::string(bus_letters[bus])).size(13),
                       fader_and_meters(state.bus_volume[bus], [bus](float v) { return Message(M::BusVolume{bus, v}); },
                                        state.bus_levels[bus], bus_meter, 2),
                       toggle("M", 10, ui::Padding(2, 6), pieces::red, state.bus_mute[bus], M::BusMute{bus}))
      .spacing(3)
      .height(ui::Fill)
      .id("bus-" + std::to_string(bus));
}

// "Master", then "Bus A" to "Bus G": option n is what `Bus(n)` carries.
std::vector<std::string> headphone_options() {
  std::vector<std::string> options{i18n::t("studio.master")};
  for (std::size_t bus = 1; bus < bus_count; ++bus)
    options.push_back(fmt::format("{} {}", i18n::t("studio.bus"), bus_letters[bus]));
  return options;
}

// A solo shows its input's name, which is not among the options (empty once the input is gone).
std::optional<std::string> headphone_selection(const Studio& studio, const std::vector<std::string>& options) {
  return studio.engine_state.headphones_source.visit(Overloaded{
      [&](const MonitorSource::Master&) -> std::optional<std::string> { return options[0]; },
      [&](const MonitorSource::Bus& b) -> std::optional<std::string> {
        if (b.bus < options.size()) return options[b.bus];
        return std::nullopt;
      },
      [&](const MonitorSource::Solo& solo) -> std::optional<std::string> {
        const auto input = std::ranges::find(studio.inputs, solo.input, &InputInfo::id);
        return fmt::format("🎧 {}", input != studio.inputs.end() ? input->config.name : std::string());
      },
  });
}

MonitorSource chosen_source(const std::vector<std::string>& options, const std::string& choice) {
  const auto found = std::ranges::find(options, choice);
  if (found == options.end() || found == options.begin()) return MonitorSource::Master{};
  return MonitorSource::Bus{static_cast<std::uint64_t>(found - options.begin())};
}

El headphone_block(const Studio& studio) {
  const MixerState& state = studio.engine_state;
  const bool on = state.headphones_on;
  auto options = headphone_options();
  auto selection = headphone_selection(studio, options);
  auto source_list = ui::pick_list<M>(options, std::move(selection), [options](const std::string& choice) {
                       return Message(M::HeadphonesSource{chosen_source(options, choice)});
                     })
                         .text_size(12)
                         .padding(ui::Padding(5, 10))
                         .id("headphone-source");
  return ui::container<M>(
             ui::column<M>(
                 ui::dir_row<M>(ui::text(fmt::format("🎧 {}", i18n::t("studio.headphones")))
                                    .size(13)
                                    .width(ui::Fill)
                                    .align_x(pieces::leading()),
                                toggle(i18n::t(on ? "studio.on" : "studio.off"), 12, ui::Padding(5, 10), pieces::green,
                                       on, M::Headphones{!on}))
                     .align_y(ui::Align::Center),
                 std::move(source_list),
                 ui::slider<M>(0.0f, headphones_top, clamp_or_low(state.headphones_volume, 0.0f, headphones_top),
                               [](float v) { return M::headphones_volume(v); })
                     .step(0.01f)
                     .height(16),
                 ui::text(i18n::t("studio.headphones.hint"))
                     .size(10)
                     .color(pieces::label_grey)
                     .width(ui::Fill)
                     .align_x(pieces::leading()))
                 .spacing(4))
      .padding(6)
      .width(ui::Fill)
      .style(ui::ContainerStyle{.background = pieces::block_background});
}

}  // namespace

El buses_panel(const Studio& studio) {
  // Bus 0 is the master, on the Mixer tab. The strips read like a console in every language.
  auto strips = ui::row<M>().spacing(4).height(ui::Fill);
  for (std::size_t bus = 1; bus < bus_count; ++bus) strips.push(bus_strip(studio.engine_state, bus));
  return ui::column<M>(ui::text(i18n::t("studio.buses.hint"))
                           .size(10)
                           .color(pieces::label_grey)
                           .width(ui::Fill)
                           .align_x(pieces::leading()),
                       std::move(strips), headphone_block(studio))
      .spacing(6)
      .width(ui::Fill)
      .height(ui::Fill);
}

}  // namespace zelvan::studio::audio
