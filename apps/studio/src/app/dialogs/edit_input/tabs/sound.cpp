// The Sound tab: the buses the input feeds, and its gain, equaliser, gate, compressor and
// delay. Sliders stay usable while their switch is off: the values wait for it.
#include <array>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "app/dialogs/title_form.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using E = EditField;

constexpr std::array<const char*, 8> bus_letters{"M", "A", "B", "C", "D", "E", "F", "G"};

std::string signed1(float v) { return fmt::format("{:+.1f}", v); }
std::string whole_db(float v) { return fmt::format("{:.0f} dB", v); }

template <class Set>
El slider(const AudioFx& fx, std::string_view key, float min, float max, float step, float value, std::string text,
          Set set) {
  return slider_block({key, std::move(text), min, max, step, value}, [fx, set](float v) {
    AudioFx copy = fx;
    set(copy, v);
    return edited(E::AudioFx{std::move(copy)});
  });
}

El toggle(const AudioFx& fx, std::string_view key, bool on, bool AudioFx::*flag) {
  return ui::checkbox<M>(i18n::t(key), on).on_toggle([fx, flag](bool b) {
    AudioFx copy = fx;
    copy.*flag = b;
    return edited(E::AudioFx{std::move(copy)});
  });
}

El bus_row(std::uint8_t buses) {
  std::vector<El> buttons;
  for (std::size_t i = 0; i < bus_letters.size(); ++i) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    buttons.push_back(ui::button<M>(ui::text(bus_letters[i]).size(12))
                          .padding(ui::Padding(4, 9))
                          .style(pieces::active_style(pieces::blue, (buses & bit) != 0))
                          .on_press(edited(E::Buses{static_cast<std::uint8_t>(buses ^ bit)})));
  }
  return ui::dir_row<M>(std::move(buttons)).spacing(4);
}

El three(El a, El b, El c) { return ui::dir_row<M>(std::move(a), std::move(b), std::move(c)).spacing(10); }

}  // namespace

El edit_sound(const AudioFx& fx, std::uint8_t buses) {
  return ui::column<M>(
             label("studio.sound.buses"), bus_row(buses),
             slider(fx, "studio.sound.gain", -20, 20, 0.5f, fx.gain_db, signed1(fx.gain_db) + " dB",
                    [](AudioFx& a, float v) { a.gain_db = v; }),
             toggle(fx, "studio.sound.eq", fx.eq, &AudioFx::eq),
             three(slider(fx, "studio.sound.low", -15, 15, 0.5f, fx.low_db, signed1(fx.low_db),
                          [](AudioFx& a, float v) { a.low_db = v; }),
                   slider(fx, "studio.sound.mid", -15, 15, 0.5f, fx.mid_db, signed1(fx.mid_db),
                          [](AudioFx& a, float v) { a.mid_db = v; }),
                   slider(fx, "studio.sound.high", -15, 15, 0.5f, fx.high_db, signed1(fx.high_db),
                          [](AudioFx& a, float v) { a.high_db = v; })),
             toggle(fx, "studio.sound.gate", fx.gate, &AudioFx::gate),
             slider(fx, "studio.sound.gate_level", -80, -10, 1, fx.gate_db, whole_db(fx.gate_db),
                    [](AudioFx& a, float v) { a.gate_db = v; }),
             toggle(fx, "studio.sound.compressor", fx.compressor, &AudioFx::compressor),
             three(slider(fx, "studio.sound.threshold", -50, 0, 1, fx.comp_threshold_db, whole_db(fx.comp_threshold_db),
                          [](AudioFx& a, float v) { a.comp_threshold_db = v; }),
                   slider(fx, "studio.sound.ratio", 1, 20, 0.5f, fx.comp_ratio, fmt::format("{:.1f}:1", fx.comp_ratio),
                          [](AudioFx& a, float v) { a.comp_ratio = v; }),
                   slider(fx, "studio.sound.makeup", 0, 20, 0.5f, fx.comp_makeup_db, signed1(fx.comp_makeup_db),
                          [](AudioFx& a, float v) { a.comp_makeup_db = v; })),
             slider(fx, "studio.sound.delay", 0, 1000, 5, fx.delay_ms, fmt::format("{:.0f} ms", fx.delay_ms),
                    [](AudioFx& a, float v) { a.delay_ms = v; }),
             label("studio.sound.delay_hint"))
      .spacing(8);
}

}  // namespace zelvan::studio::dialogs
