// The block of a Clock layer: its type, format, length or target time, alignment and text style.
#include <algorithm>
#include <array>
#include <functional>

#include "properties/parts.hpp"
#include "properties/typed_numbers.hpp"
#include "properties/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::properties {
namespace {

using media::ClockMode;

// These are suggestions only: the text field beside the list takes other formats too.
constexpr std::array<std::string_view, 8> format_presets = {"HH:MM:SS", "HH:MM", "h:MM AP", "H:MM:SS",
                                                            "MM:SS",    "M:SS",  "M:SS.t",  "SS"};

Choice<ClockMode> mode_choice(ClockMode mode) {
  static constexpr std::array<std::string_view, 4> keys = {"titles.clock.time_of_day",
                                                           "titles.clock.count_down", "titles.clock.count_up",
                                                           "titles.clock.countdown_to"};
  // The enumerator's number is the index, so the keys must stand in the order of ClockMode. A mode
  // added to the enumeration needs a key here, or this reads past the array, and an entry in
  // mode_list to be on offer.
  return {mode, i18n::t(keys[static_cast<std::size_t>(mode)])};
}

El mode_list(ClockMode current) {
  std::vector<Choice<ClockMode>> modes;
  for (ClockMode m : {ClockMode::TimeOfDay, ClockMode::CountDown, ClockMode::CountUp, ClockMode::CountdownTo})
    modes.push_back(mode_choice(m));
  return ui::pick_list<Message>(
             std::move(modes), std::optional(mode_choice(current)),
             [](const Choice<ClockMode>& c) { return c.label; },
             [](const Choice<ClockMode>& c) { return edit_layer(Edit::ClockMode{c.value}); })
      .text_size(12)
      .width(ui::Fill)
      .id("clock-mode");
}

// The list and the field show the same format and send the same edit, so a choice in the list
// appears in the field and can be changed there.
El format_row(const std::string& format) {
  return ui::dir_row<Message>(
             ui::pick_list<Message>(std::vector<std::string>(format_presets.begin(), format_presets.end()),
                                    std::optional(format), text_edit<Edit::ClockFormat>)
                 .text_size(12)
                 .width(ui::Fill),
             text_field("", format, text_edit<Edit::ClockFormat>).width(110))
      .spacing(4);
}

// What the model keeps of a length: the duration edit stores nothing below 0.
MinutesSeconds kept_length(float seconds) { return split_length(nan_max(seconds, 0.0f)); }

// A field of the length row: shows `show(length)`, sends the whole length `length_of(text)`,
// and keeps typing that stands for the length the model keeps.
El length_field(std::string shown, std::function<float(const std::string&)> length_of,
                std::string (*show)(const MinutesSeconds&), float width, std::string id) {
  // The edit and the check below share length_of, so the check judges exactly the length that was
  // sent.
  return text_field(
             "", std::move(shown),
             [length_of](const std::string& t) { return edit_layer(Edit::ClockDuration{length_of(t)}); })
      .reads_as([length_of, show](const std::string& typed, const std::string& value) {
        // The typed text is turned into a length, held at 0 or more as the model does, and written
        // out as this field would show it. When that equals the field's value, the typing stands.
        // Without this, a text that means the same but is written differently would be replaced
        // while the user is still typing.
        return show(kept_length(length_of(typed))) == value;
      })
      .width(width)
      .id(std::move(id));
}

// Minutes and seconds fields; each edit sends the whole length with the other field as shown.
El length_row(float duration) {
  const MinutesSeconds shown = split_length(duration);
  // The other field's number is copied into the callback when the row is built: with 1 and 30
  // shown, typing 2 here joins 2 with 30. After each edit the row must be built again, so that the
  // callbacks hold the new numbers.
  auto minutes_length = [seconds = shown.seconds](const std::string& text) {
    return length_seconds(read_whole(text), seconds);
  };
  auto seconds_length = [minutes = shown.minutes](const std::string& text) {
    // Seconds above 59 don't run over into the minutes: 75 counts as 59, and a negative number as
    // 0.
    return length_seconds(minutes, std::clamp<std::int64_t>(read_whole(text), 0, 59));
  };
  return ui::dir_row<Message>(pieces::label(i18n::t("titles.clock.length")),
                              length_field(minutes_text(shown), minutes_length, minutes_text, 56, "minutes"),
                              ui::text(":").size(12),
                              length_field(seconds_text(shown), seconds_length, seconds_text, 44, "seconds"))
      .spacing(4)
      .align_y(ui::Align::Center);
}

}  // namespace

// `clock` must be the kind held by `layer`: the rows up to the alignment read the clock, the text
// style reads the layer, and the edits name no layer of their own.
El clock_block(const App& app, const media::Layer& layer, const media::kind::Clock& clock) {
  auto block = ui::column<Message>(field_block(clock.field, "titles.clock.field_hint"),
                                   captioned(i18n::t("titles.clock.mode"), mode_list(clock.mode)),
                                   captioned(i18n::t("titles.clock.format"), format_row(clock.format)),
                                   pieces::label(i18n::t("titles.clock.format_hint")))
                   .spacing(8);
  // This is the template's length, in seconds. The playout panel shows it only as long as the
  // clock's own state has no length.
  if (clock.mode == ClockMode::CountDown) block.push(length_row(clock.duration));
  // Time of day and count up need neither a length nor a target, so they go straight on to the
  // alignment.
  if (clock.mode == ClockMode::CountdownTo)
    block.push(captioned(i18n::t("titles.clock.target"),
                         text_field("20:00", clock.target, text_edit<Edit::ClockTarget>)));
  block.push(align_row(clock.align));
  block.push(text_style_controls(app, layer));
  return block;
}

}  // namespace zelvan::titles::properties
