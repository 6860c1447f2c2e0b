// The Remote tab: the remote-control switch, port and password of the copy, and, while the
// server runs, the addresses it serves with a copy button each.
#include <array>
#include <fmt/format.h>

#include "app/dialogs/settings/tabs/tabs.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs::settings {
namespace {

using pieces::El;
using M = Message;
using Field = SettingsField;

constexpr float port_field_width = 100;
constexpr float link_label_width = 140;

struct Link {
  std::string_view label;  // a translation key, or a name shown as it is
  bool translated;
  std::string_view path;
};
constexpr std::array<Link, 4> links{{{"studio.remote.controller", true, ""},
                                     {"studio.remote.telestrator", true, "telestrator"},
                                     {"LiveLAN", false, "livelan"},
                                     {"API", false, "api?Function=Cut"}}};

// The page's address without its query, which carries the password, and without trailing "/".
std::string_view base_address(std::string_view url) {
  url = url.substr(0, url.find('?'));
  while (url.ends_with('/')) url.remove_suffix(1);
  return url;
}

El link_row(const Link& link, std::string_view base) {
  std::string address = fmt::format("{}/{}", base, link.path);
  El shown = ui::text(address).size(12).font(ui::Font::Monospace).width(ui::Fill);
  return ui::dir_row<M>(ui::text(link.translated ? i18n::t(link.label) : std::string(link.label)).size(12).width(link_label_width),
                        std::move(shown),
                        ui::button<M>(ui::text(i18n::t("studio.copy")).size(11))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::text)
                            .on_press(M::CopyText{std::move(address)}))
      .spacing(8)
      .align_y(ui::Align::Center);
}

}  // namespace

El remote_tab(const Studio& studio, const Dialog::Settings& dialog) {
  const RemoteSettings& remote = dialog.edited.remote;
  auto column =
      ui::column<M>(label("studio.remote.hint"),
                    ui::checkbox<M>(i18n::t("studio.remote.enable"), remote.enabled)
                        .on_toggle([](bool on) { return M(M::SettingsChanged{Field::RemoteEnabled{on}}); }),
                    ui::dir_row<M>(ui::text(i18n::t("studio.remote.port")).size(12),
                                   ui::text_input<M>("8090", dialog.port_text)
                                       .on_input([](std::string text) {
                                         return M(M::SettingsChanged{Field::RemotePort{std::move(text)}});
                                       })
                                       .width(port_field_width))
                        .spacing(8)
                        .align_y(ui::Align::Center),
                    ui::text_input<M>(i18n::t("studio.remote.password"), remote.password)
                        .on_input([](std::string text) { return M(M::SettingsChanged{Field::RemotePassword{std::move(text)}}); })
                        .secure())
          .spacing(8);
  if (!studio.remote_url) return column;
  const std::string_view base = base_address(*studio.remote_url);
  for (const Link& link : links) column.push(link_row(link, base));
  column.push(label("studio.remote.streamdeck"));
  return column;
}

}  // namespace zelvan::studio::dialogs::settings
