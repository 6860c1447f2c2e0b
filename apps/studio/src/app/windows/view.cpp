#include "app/windows/view.hpp"

#include <fmt/format.h>

#include "app/main_window/view.hpp"
#include "app/pieces.hpp"
#include "app/windows/multiview/tiles.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio {

namespace {

using M = Message;

// The picture's tiles on black, or until the first picture a grey word. A double click
// switches the window between windowed and full screen.
ui::Element<Message> output_window(ui::WindowId window, const OutWin& out) {
  const char* placeholder = out.kind == OutWindow::MultiView ? "MultiView" : "…";
  ui::Element<Message> content = out.tiles.empty()
                                     ? ui::Element<Message>(ui::text(placeholder).color(pieces::label_grey))
                                     : ui::Element<Message>(ui::canvas::element<M>(Tiles{out.tiles, out.aspect}));
  return ui::mouse_area<M>(
             ui::container<M>(std::move(content)).center(ui::Fill).style(ui::ContainerStyle{.background = ui::black}))
      .on_double_click(M::ToggleFullscreen{window});
}

}  // namespace

ui::Element<Message> view(const Studio& studio, ui::WindowId window) {
  if (const auto out = studio.windows.find(window); out != studio.windows.end())
    return output_window(window, out->second);
  return main_window::view_app(studio);
}

std::string title(const Studio& studio, ui::WindowId window) {
  const std::string product = i18n::t("studio.product");
  const auto out = studio.windows.find(window);
  if (out == studio.windows.end()) return fmt::format("Zelvan ({})", product);
  if (out->second.kind == OutWindow::MultiView) return fmt::format("Zelvan ({}) — MultiView", product);
  return fmt::format("Zelvan ({}) — {}", product, i18n::t("studio.program"));
}

}  // namespace zelvan::studio
