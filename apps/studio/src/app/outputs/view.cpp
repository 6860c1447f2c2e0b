#include "app/outputs/view.hpp"

#include <utility>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::outputs {
namespace {

using pieces::El;
using M = Message;

const ui::Padding button_padding(5, 10);

// A label as wide as the wider of its two texts, so that the buttons beside it keep their places
// when it changes: the other text lies under it, invisible and of no height.
El steady_label(std::string shown, std::string other) {
  return ui::column<M>(ui::text(std::move(shown)),
                       ui::container<M>(ui::text(std::move(other)).color(ui::transparent_black)).height(0))
      .align_x(ui::Align::Center);
}

ui::Button<M> signal_button(El label, bool active, M message) {
  return std::move(ui::button<M>(std::move(label))
                       .padding(button_padding)
                       .style(pieces::active_style(pieces::red, active))
                       .on_press(std::move(message)));
}

El extra_switch(const Studio& s, Extra extra, std::string label, std::string tip, std::string id) {
  return pieces::tip(
      signal_button(ui::text(std::move(label)).size(12), s.extras.contains(extra), M::ToggleExtra{extra})
          .id(std::move(id)),
      std::move(tip));
}

}  // namespace

El bottom_bar(const Studio& s) {
  const bool recording = s.recording.has_value(), streaming = !s.streams.empty();
  auto parts = ui::dir_row<M>(
      ui::button<M>(ui::text("+ " + i18n::t("studio.add_input")))
          .padding(button_padding)
          .style(ui::button_style::primary)
          .on_press(M::OpenAddInput{})
          .id("add-input"),
      status_area(s),
      extra_switch(s, Extra::LiveLan, "LiveLAN", i18n::t("studio.out.livelan_hint"), "livelan"),
      extra_switch(s, Extra::VirtualCamera, i18n::t("studio.out.virtual_camera"),
                   i18n::t("studio.out.virtual_camera_hint"), "virtual-camera"),
      extra_switch(s, Extra::Ndi, "NDI", i18n::t("studio.out.ndi_hint"), "ndi"),
      pieces::tip(signal_button(ui::text("◎ " + i18n::t("studio.dazeraredid")),
                                !s.dazeraredid.empty(), M::ToggleDazerAredid{})
                      .id("dazeraredid"),
                  i18n::t("studio.dazeraredid.hint")),
      signal_button(
          steady_label("● " + i18n::t(recording ? "studio.record.stop" : "studio.record"),
                       "● " + i18n::t(recording ? "studio.record" : "studio.record.stop")),
          recording, M::ToggleRecord{})
          .id("record"),
      ui::button<M>(ui::text(i18n::t("studio.stream.settings")))
          .padding(button_padding)
          .style(ui::button_style::secondary)
          .on_press(M::OpenStream{})
          .id("stream-settings"),
      signal_button(
          steady_label("◉ " + i18n::t(streaming ? "studio.stream.stop" : "studio.stream"),
                       "◉ " + i18n::t(streaming ? "studio.stream" : "studio.stream.stop")),
          streaming, M::ToggleStream{})
          .id("stream"));
  return ui::container<M>(std::move(parts).spacing(8).align_y(ui::Align::Center))
      .width(ui::Fill)
      .padding(ui::Padding(8, 12))
      .style(ui::ContainerStyle{.background = ui::top_bar_background})
      .id("bottom-bar");
}

}  // namespace zelvan::studio::outputs
