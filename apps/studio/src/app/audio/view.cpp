#include "app/audio/view.hpp"

#include <array>
#include <fmt/format.h>
#include <utility>

#include "app/alerts/view.hpp"
#include "app/scopes/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::audio {

namespace {

using pieces::El;
using M = Message;

constexpr float panel_width = 470;

std::string alerts_label(std::size_t count) {
  if (count == 0) return i18n::t("studio.side.alerts");
  return fmt::format("⚠ {} ({})", i18n::t("studio.side.alerts"), count);
}

El tab_row(const Studio& studio) {
  const std::array<std::pair<SidePanel, std::string>, 4> tabs{{
      {SidePanel::Mixer, i18n::t("studio.audio_mixer")},
      {SidePanel::Buses, i18n::t("studio.side.buses")},
      {SidePanel::Scopes, i18n::t("studio.side.scopes")},
      {SidePanel::Alerts, alerts_label(studio.alerts.size())},
  }};
  std::vector<El> buttons;
  for (const auto& [tab, label] : tabs)
    buttons.push_back(ui::button<M>(ui::text(label).size(12))
                          .padding(ui::Padding(4, 8))
                          .style(pieces::active_style(pieces::blue, studio.side_panel == tab))
                          .on_press(M::SidePanel{tab}));
  return ui::dir_row<M>(std::move(buttons)).spacing(4).id("side-tabs");
}

El content(const Studio& studio) {
  switch (studio.side_panel) {
    case SidePanel::Mixer: return audio_mixer(studio);
    case SidePanel::Buses: return buses_panel(studio);
    case SidePanel::Scopes: return scopes::view(studio);
    case SidePanel::Alerts: return alerts::view(studio);
  }
  return audio_mixer(studio);
}

}  // namespace

El side_panel(const Studio& studio) {
  return ui::container<M>(ui::column<M>(tab_row(studio), content(studio)).spacing(6).width(ui::Fill).height(ui::Fill))
      .width(panel_width)
      .height(ui::Fill)
      .padding(6)
      .style(ui::panel)
      .id("side-panel");
}

}  // namespace zelvan::studio::audio
