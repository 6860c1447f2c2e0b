#include "app/dialogs/stream/view.hpp"

#include <string>
#include <utility>
#include <vector>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {

// Keeps the card's scroll bar off the body's right edge.
constexpr float scrollbar_room = 14;
namespace {

using pieces::El;
using M = Message;
using F = DestinationField;

const std::vector<Platform> platforms{Platform::YouTube, Platform::Twitch,     Platform::Facebook,
                                      Platform::Kick,    Platform::CustomRtmp, Platform::Srt};

El hint(std::string text) { return ui::text(std::move(text)).size(12).color(pieces::label_grey); }

El destination_card(std::size_t i, const Destination& d) {
  El head = ui::row<M>(ui::checkbox<M>(i18n::tf("studio.stream.destination", {{"n", std::to_string(i + 1)}}), d.enabled)
                           .on_toggle([i](bool on) { return M(M::DestinationChanged{i, F::Enabled{on}}); }),
                       ui::horizontal_space(),
                       ui::pick_list<M>(platforms, std::optional<Platform>(d.platform), platform_label,
                                        [i](Platform p) { return M(M::DestinationChanged{i, F::Platform{p}}); })
                           .padding(ui::Padding(5, 10)))
                .align_y(ui::Align::Center);
  return ui::container<M>(
             ui::column<M>(std::move(head),
                           ui::text_input<M>(i18n::t("studio.stream.url"), d.url).on_input([i](const std::string& t) {
                             return M(M::DestinationChanged{i, F::Url{t}});
                           }),
                           // The key is a secret: never shown in clear.
                           ui::text_input<M>(i18n::t("studio.stream.key"), d.key)
                               .secure()
                               .on_input([i](const std::string& t) { return M(M::DestinationChanged{i, F::Key{t}}); }))
                 .spacing(6))
      .width(ui::Fill)
      .padding(10)
      .style(ui::ContainerStyle{.background = pieces::block_background, .border = {.radius = 6}});
}

}  // namespace

El stream_body(const Studio& s) {
  const auto& settings = s.settings;
  auto cards = ui::column<M>().spacing(8);
  for (std::size_t i = 0; i < settings.destinations.size(); ++i) cards.push(destination_card(i, settings.destinations[i]));
  const bool streaming = !s.streams.empty();
  return ui::column<M>(
             hint(i18n::t("studio.stream.hint")), std::move(cards),
             hint(i18n::tf("studio.settings.bitrate_value", {{"kbps", std::to_string(settings.bitrate_kbps)}})),
             hint(i18n::tf("studio.stream.delay_value", {{"secs", std::to_string(settings.stream_delay_secs)}})),
             ui::row<M>(ui::horizontal_space(),
                        ui::button<M>(ui::text(i18n::t(streaming ? "studio.stream.stop" : "studio.stream.start")))
                            .padding(ui::Padding(5, 10))
                            .style(streaming ? ui::button_style::danger : ui::button_style::primary)
                            .on_press(M::ToggleStream{})))
      .spacing(10)
      .padding(ui::Padding(0, scrollbar_room, 0, 0))
      .width(ui::Fill);
}

}  // namespace zelvan::studio::dialogs
