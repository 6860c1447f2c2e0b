// The playout panel: one editor per field of the template, then the address the studio reads
// the title from. Every control only sends a message.
#include "playout/view.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app.hpp"
#include "playout/update.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/clock.hpp"

namespace zelvan::titles {
namespace {

using pieces::El;

constexpr ui::Color error_red = ui::Color::hex(0xE0303A);

// A field without a value reads as an empty text, so the editors can be built before a value
// exists.
std::string value_of(const App& app, const std::string& field) {
  const auto found = app.values.find(field);
  return found != app.values.end() ? found->second : std::string();
}

// A double held within the 64-bit range, NaN as 0 (what a float-to-integer cast of the layer's
// length and of typed minutes must give, without undefined behaviour).
std::int64_t saturating_ms(double ms) {
  if (std::isnan(ms)) return 0;
  // As a double this literal is 2^63, one above the largest 64-bit integer, so equality must
  // saturate too: casting it would be undefined.
  if (ms >= 9.223372036854775807e18) return std::numeric_limits<std::int64_t>::max();
  if (ms <= -9.223372036854775808e18) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(ms);
}

Message set_length(std::string field, std::int64_t ms) {
  return Message::ClockControl{std::move(field), ClockCommand{ClockCommand::SetLength{ms}}};
}

// The minutes and seconds a length shows, as the handler keeps it (never below 0).
std::string minutes_shown(std::int64_t ms) { return std::to_string(std::max<std::int64_t>(ms, 0) / 60'000); }
std::string seconds_shown(std::int64_t ms) {
  return fmt::format("{:02}", std::max<std::int64_t>(ms, 0) / 1000 % 60);
}

// The callback holds a copy of the field name, since it runs when the user types, after this
// function has returned.
El text_editor(const std::string& field, const std::string& value) {
  El input = ui::text_input<Message>("", value)
                 .on_input([field](const std::string& text) -> Message {
                   return Message::SetValue{field, text};
                 })
                 .size(13)
                 .padding(5);
  // Step and reset buttons appear only while the text reads as a whole number, by the same
  // whole_number that StepValue uses. So "7" gets them and +1 makes it "8", while "7 goals" is a
  // plain input. Typing can thus make the buttons come and go.
  if (!whole_number(value)) return input;
  return ui::row<Message>(
             std::move(input), pieces::small_button("\u22121", Message::StepValue{field, -1}),
             pieces::small_button("+1", Message::StepValue{field, 1}),
             pieces::with_tip(pieces::small_button("0", Message::StepValue{field, 0}), i18n::t("titles.reset")))
      .spacing(4)
      .align_y(ui::Align::Center);
}

// The whole list of items is edited as one text, without step buttons even when it reads as a
// number.
El ticker_editor(const std::string& field, const std::string& value) {
  return ui::text_input<Message>(i18n::t("titles.ticker_items_hint"), value)
      .on_input([field](const std::string& text) -> Message {
        return Message::SetValue{field, text};
      })
      .size(13);
}

// There are two ways to the same value: typed text is stored as it is, while the button sends only
// the field name and the value changes once a file has been picked.
El image_editor(const std::string& field, const std::string& value) {
  return ui::row<Message>(ui::text_input<Message>("", value)
                              .on_input([field](const std::string& text) -> Message {
                                return Message::SetValue{field, text};
                              })
                              .size(12),
                          pieces::small_button(i18n::t("titles.browse"), Message::PickImageValue{field}))
      .spacing(4)
      .align_y(ui::Align::Center);
}

// Each field sends the whole length with the other field as shown, and keeps what is typed
// while the stored length still shows as it.
El length_row(const std::string& field, std::int64_t length_ms) {
  // A length of 90500 ms shows as 1 and 30. The half second isn't shown and isn't carried along:
  // the next edit of either field sends whole seconds.
  const std::int64_t minutes = length_ms / 60'000;
  const std::int64_t seconds = length_ms / 1000 % 60;
  auto typed_minutes = [seconds](const std::string& text) {
    // With 30 seconds shown, typing 2 sends (2 * 60 + 30) * 1000 = 150000 ms. The sum is done in
    // double because a very large number of minutes would overflow 64-bit integers; saturating_ms
    // then holds the result in range. Text that is no whole number, such as an emptied field,
    // counts as 0.
    return saturating_ms((double(whole_number(text).value_or(0)) * 60 + double(seconds)) * 1000);
  };
  auto typed_seconds = [minutes](const std::string& text) {
    // The seconds stay within the minute: 75 becomes 59 and -5 becomes 0, so this field never
    // changes the minutes.
    const std::int64_t s = std::clamp<std::int64_t>(whole_number(text).value_or(0), 0, 59);
    return saturating_ms((double(minutes) * 60 + double(s)) * 1000);
  };
  auto minutes_field = ui::text_input<Message>("", std::to_string(minutes))
                           .on_input([field, typed_minutes](const std::string& t) {
                             return set_length(field, typed_minutes(t));
                           })
                           .reads_as([typed_minutes](const std::string& typed, const std::string& value) {
                             // The typed text goes through the same conversion as the edit and is
                             // compared with what the field would show. An emptied field counts as
                             // 0 and matches "0", so it can stay empty while the user types on. A
                             // typed -5 matches "0" too, because the handler stores no negative
                             // length.
                             return minutes_shown(typed_minutes(typed)) == value;
                           })
                           .size(12)
                           .width(56);
  auto seconds_field = ui::text_input<Message>("", fmt::format("{:02}", seconds))
                           .on_input([field, typed_seconds](const std::string& t) {
                             return set_length(field, typed_seconds(t));
                           })
                           .reads_as([typed_seconds](const std::string& typed, const std::string& value) {
                             // A typed "7" stands for "07" and is left alone; without this check
                             // the field would turn into "07" before a second digit could follow.
                             return seconds_shown(typed_seconds(typed)) == value;
                           })
                           .size(12)
                           .width(44);
  return ui::row<Message>(pieces::label(i18n::t("titles.clock.length")), std::move(minutes_field),
                          ui::text(":").size(12), std::move(seconds_field))
      .spacing(4)
      .align_y(ui::Align::Center);
}

// Several clock layers may share a field; the first in layer order decides the mode, format and
// length the panel uses. The pointer leads into the template's layers, so it must not be kept past
// a change to them.
const media::kind::Clock* first_clock(const media::Template& tmpl, const std::string& field) {
  for (const auto& layer : tmpl.layers)
    if (const auto* clock = std::get_if<media::kind::Clock>(&layer.kind); clock && clock->field == field)
      return clock;
  return nullptr;
}

void append_common_tail(const App& app, std::vector<El>& tail) {
  // One string is both shown and copied, so the two can't differ. The loopback address reaches
  // this server only from the same machine.
  const std::string address = fmt::format("http://127.0.0.1:{}/api/title/current", on_air_port);
  tail.push_back(ui::space(ui::Fill, 6));
  tail.push_back(pieces::label(i18n::t("titles.studio_hint")));
  tail.push_back(ui::row<Message>(ui::text(address).size(11).width(ui::Fill),
                                  ui::button<Message>(ui::text(i18n::t("titles.copy")).size(11))
                                      .style(ui::button_style::text)
                                      .padding(ui::Padding(5, 10))
                                      .on_press(Message::CopyText{address}))
                     .align_y(ui::Align::Center));
  tail.push_back(pieces::label(i18n::t("titles.shortcut_take")));
  if (app.server_error)
    tail.push_back(
        ui::text(i18n::tf("titles.server_error", {{"error", *app.server_error}})).size(11).color(error_red));
}

}  // namespace

// The settings come from the clock layer in the template, the running state from the field's
// value.
El playout::clock_controls(const App& app, const std::string& field) {
  const media::kind::Clock* clock = first_clock(app.tmpl, field);
  if (!clock) return ui::column<Message>();
  const auto state = media::ClockState::parse(value_of(app, field));
  std::vector<El> controls;
  // The reading is worked out from the wall time at the moment the view is built, so it moves on
  // only when the view is built again.
  controls.push_back(ui::text(media::clock_text(clock->mode, clock->format, clock->target, clock->duration,
                                                state, app.clocks.wall_ms()))
                         .size(22));
  using enum media::ClockMode;
  // The other two modes get a reading but no buttons, as there is no run to start or stop.
  if (clock->mode == CountDown || clock->mode == CountUp) {
    // A set running_since is what makes a clock run, and Start and Stop set and clear it. One
    // button therefore serves both, sending Stop while the clock runs and Start otherwise.
    const bool running = state.running_since.has_value();
    auto start_stop =
        ui::button<Message>(ui::text(i18n::t(running ? "titles.clock.stop" : "titles.clock.start")).size(12))
            .style(running ? ui::button_style::danger : ui::button_style::success)
            .padding(ui::Padding(3, 10))
            .on_press(Message::ClockControl{
                field, running ? ClockCommand{ClockCommand::Stop{}} : ClockCommand{ClockCommand::Start{}}});
    controls.push_back(
        ui::row<Message>(std::move(start_stop),
                         pieces::small_button(i18n::t("titles.clock.reset"),
                                              Message::ClockControl{field, ClockCommand{ClockCommand::Reset{}}}))
            .spacing(4));
  }
  // A length set on the clock itself goes before the layer's, even when it is 0, because only its
  // presence is tested. The layer's length is in seconds: 90 becomes 90000 ms. The first edit in
  // this row gives the clock a length of its own and leaves the template as it is.
  if (clock->mode == CountDown)
    controls.push_back(
        length_row(field, state.duration ? *state.duration : saturating_ms(double(clock->duration) * 1000)));
  return ui::column<Message>(std::move(controls)).spacing(4);
}

// The editors follow the order of the template's field list, each under the field's name. The
// address, shortcut hint and any server error come after them, also when the template has no
// fields.
El playout::view(const App& app) {
  std::vector<El> column;
  const auto fields = app.tmpl.field_kinds();
  if (fields.empty()) column.push_back(pieces::label(i18n::t("titles.no_fields")));
  for (const auto& [field, kind] : fields) {
    column.push_back(pieces::label(field));
    const std::string value = value_of(app, field);
    // The switch has no default, so compilers that check enumerations can warn when a new field
    // kind has no editor here.
    switch (kind) {
      case media::FieldKind::Text:
        column.push_back(text_editor(field, value));
        break;
      case media::FieldKind::Ticker:
        column.push_back(ticker_editor(field, value));
        break;
      case media::FieldKind::Image:
        column.push_back(image_editor(field, value));
        break;
      case media::FieldKind::Clock:
        column.push_back(clock_controls(app, field));
        break;
    }
  }
  append_common_tail(app, column);
  return ui::column<Message>(std::move(column)).spacing(8);
}

}  // namespace zelvan::titles
