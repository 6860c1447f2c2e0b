#include "app/scopes/update.hpp"

#include <memory>
#include <utility>

#include "app/scopes/scopes.hpp"

namespace zelvan::studio::scopes {

namespace {

constexpr std::uint64_t every_nth_tick = 3;

ui::ImageHandle image_of(picture::Frame frame) {
  return ui::ImageHandle(ui::picture_of(std::make_shared<const picture::Frame>(std::move(frame))));
}

}  // namespace

void refresh(Studio& s, const picture::SharedFrame& program) {
  if (s.side_panel != SidePanel::Scopes || !program || s.ticks % every_nth_tick != 0) return;
  Pictures pictures = compute(*program);
  s.waveform = image_of(std::move(pictures.waveform));
  s.vectorscope = image_of(std::move(pictures.vectorscope));
}

}  // namespace zelvan::studio::scopes
