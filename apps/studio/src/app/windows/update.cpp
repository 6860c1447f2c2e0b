#include "app/windows/update.hpp"

#include <algorithm>

namespace zelvan::studio {
namespace {

using M = Message;

constexpr ui::Size output_window_size{960, 540};

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::OpenWindow& m) {
  const auto open = std::ranges::find_if(s.windows, [&](const auto& w) { return w.second.kind == m.kind; });
  if (open != s.windows.end()) return ui::window::gain_focus(open->first);
  auto [window, opened] = ui::window::open(
      {.size = output_window_size, .resizable = true, .decorated = true, .visible = true, .exit_on_close_request = true});
  s.windows[window] = OutWin{.tiles = {}, .aspect = 16.0f / 9.0f, .kind = m.kind, .fullscreen = false};
  if (m.kind == OutWindow::MultiView) s.engine->set_multiview(true);
  return std::move(opened).map([](ui::WindowId id) { return M(M::WindowOpened{id}); });
}

ui::Task<Message> handle(Studio& s, const Message::ToggleFullscreen& m) {
  const auto out = s.windows.find(m.window);
  if (out == s.windows.end()) return {};
  out->second.fullscreen = !out->second.fullscreen;
  return ui::window::set_mode(m.window, out->second.fullscreen ? ui::WindowMode::Fullscreen : ui::WindowMode::Windowed);
}

}  // namespace zelvan::studio
