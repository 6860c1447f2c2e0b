#include "app/alerts/view.hpp"

#include <fmt/format.h>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::alerts {

namespace {

using pieces::El;
using M = Message;

El block(const Alert& alert, TimePoint now) {
  return ui::container<M>(ui::dir_row<M>(ui::text("⚠").color(pieces::amber),
                                         ui::text(alert.text).size(12).width(ui::Fill).align_x(pieces::leading()),
                                         ui::text(age_text(alert.since, now)).size(10).color(pieces::label_grey))
                              .spacing(6))
      .padding(6)
      .width(ui::Fill)
      .style(ui::ContainerStyle{.background = pieces::block_background});
}

}  // namespace

std::string age_text(TimePoint since, TimePoint now) {
  const std::int64_t seconds =
      now > since ? std::chrono::duration_cast<std::chrono::seconds>(now - since).count() : 0;
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

El view(const Studio& studio) {
  if (studio.alerts.empty())
    return ui::container<M>(ui::text(fmt::format("✓ {}", i18n::t("studio.alert.none"))).size(13).color(pieces::green))
        .center(ui::Fill);
  auto blocks = ui::column<M>().spacing(4).width(ui::Fill);
  for (const Alert& alert : studio.alerts) blocks.push(block(alert, studio.last_tick));
  return blocks;
}

}  // namespace zelvan::studio::alerts
