// The top bar's status row and the error banner.
#include <cmath>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "app/main_window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::main_window {

namespace {

using pieces::El;
using M = Message;

constexpr ui::Color banner_background = ui::Color::rgb8(138, 28, 34);

// A text button without fill, as every button of the status row is.
ui::Button<M> flat_button(ui::Text label, Message message) {
  return ui::button<M>(std::move(label)).padding(ui::Padding(5, 10)).style(ui::button_style::text).on_press(std::move(message));
}

std::string status_text(const Studio& studio) {
  const VideoSettings& video = studio.settings.video;
  return fmt::format("{}×{} {}p · {:.0f} fps · {:.1f} ms", video.width, video.height, video.fps,
                     studio.stats.measured_fps, studio.stats.tick_ms);
}

El status_row(const Studio& studio) {
  std::vector<El> items;
  items.push_back(ui::text(status_text(studio)).size(12).color(pieces::label_grey));
  if (!studio.alerts.empty())
    items.push_back(flat_button(ui::text(fmt::format("⚠ {}", studio.alerts.size())).size(13).color(pieces::amber),
                                M::SidePanel{SidePanel::Alerts}));
  if (studio.remote_url) {
    const std::string& url = *studio.remote_url;
    // The page's address without its `key` query: the password stays off the screen.
    const std::string shown = url.substr(0, url.find('?'));
    items.push_back(pieces::tip(flat_button(ui::text(fmt::format("☏ {}", i18n::t("studio.remote.short"))).size(13),
                                          M::CopyText{url}),
                              i18n::tf("studio.remote.tip", {{"url", shown}})));
  }
  items.push_back(pieces::tip(flat_button(ui::text(fmt::format("▭ {}", i18n::t("studio.program"))).size(13),
                                        M::OpenWindow{OutWindow::Program}),
                            i18n::t("studio.window.tip")));
  items.push_back(flat_button(ui::text("▦ MultiView").size(13), M::OpenWindow{OutWindow::MultiView}));
  items.push_back(flat_button(ui::text(i18n::t("studio.project.open")).size(13), M::OpenProject{}));
  items.push_back(flat_button(ui::text(i18n::t("studio.project.save")).size(13), M::SaveProject{}));
  items.push_back(
      flat_button(ui::text(fmt::format("⚙ {}", i18n::t("studio.settings.title"))).size(13), M::OpenSettings{}));
  return ui::dir_row<M>(std::move(items)).spacing(6).align_y(ui::Align::Center).id("status");
}

}  // namespace

El top_bar(const Studio& studio) {
  return ui::top_bar<M>(fmt::format("({})", i18n::t("studio.product")), status_row(studio),
                        studio.language_menu.button().map(&Message::language));
}

El error_banner(const std::string& error) {
  return ui::container<M>(
             ui::dir_row<M>(ui::text(fmt::format("⚠ {}", error))
                                .size(14)
                                .color(ui::white)
                                .width(ui::Fill)
                                .align_x(pieces::leading()),
                        flat_button(ui::text("✕").color(ui::white), M::DismissError{}))
                 .align_y(ui::Align::Center))
      .width(ui::Fill)
      .padding(ui::Padding(8, 14))
      .style(ui::ContainerStyle{.background = banner_background});
}

}  // namespace zelvan::studio::main_window
