#include "data/view.hpp"

#include "app.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::data {
namespace {

using pieces::El;

constexpr std::size_t cells_shown = 3;

El source_row(const data::Source& source) {
  return ui::dir_row<Message>(ui::text(source_name(source)).size(12).width(ui::Fill),
                              ui::button<Message>(ui::text("✕").size(11))
                                  .style(ui::button_style::text)
                                  .padding(ui::Padding(5, 10))
                                  .on_press(Message::DataClear{}))
      .align_y(ui::Align::Center);
}

El navigator(const Data& d) {
  const std::size_t n = d.row ? *d.row + 1 : 0;
  return ui::dir_row<Message>(
             pieces::small_button("◀ " + i18n::t("titles.data.prev"), Message::DataStep{-1}),
             ui::text(i18n::tf("titles.data.row_of", {{"n", n}, {"total", d.table.rows.size()}}))
                 .size(12)
                 .width(ui::Fill)
                 .align_x(ui::Align::Center),
             pieces::small_button(i18n::t("titles.data.next") + " ▶", Message::DataStep{1}))
      .spacing(4)
      .align_y(ui::Align::Center);
}

El row_list(const Data& d) {
  auto list = ui::column<Message>().spacing(3);
  const std::size_t shown = std::min(d.table.rows.size(), max_row_buttons);
  for (std::size_t i = 0; i < shown; ++i)
    list.push(ui::button<Message>(ui::text(row_text(i, d.table.rows[i])).size(12))
                  .width(ui::Fill)
                  .padding(ui::Padding(4, 6))
                  .style(d.row == i ? ui::button_style::primary : ui::button_style::secondary)
                  .on_press(Message::DataRow{i}));
  return list;
}

Message poll(bool on) { return Message::DataPoll{on}; }
Message poll_secs(const std::string& text) { return Message::DataPollSecs{text}; }
Message auto_next(bool on) { return Message::DataAutoNext{on}; }
Message auto_secs(const std::string& text) { return Message::DataAutoSecs{text}; }
Message url(const std::string& text) { return Message::DataUrl{text}; }

// An interval row: the check box, a spacer, the seconds field and "s".
El interval_row(bool on, std::string caption, Message (*on_toggle)(bool), std::string seconds,
                Message (*on_seconds)(const std::string&)) {
  return ui::dir_row<Message>(
             ui::checkbox<Message>(std::move(caption), on)
                 .size(14)
                 .text_size(12)
                 .spacing(8)
                 .on_toggle(on_toggle),
             ui::horizontal_space(),
             ui::text_input<Message>("", std::move(seconds)).size(12).width(48).on_input(on_seconds),
             pieces::label(i18n::t("titles.data.seconds")))
      .spacing(4)
      .align_y(ui::Align::Center);
}

}  // namespace

std::string source_name(const data::Source& source) {
  return std::visit(Overloaded{[](const data::Url& u) { return u.url; },
                               [](const data::File& f) {
                                 const auto name = f.path.filename();
                                 const bool plain = !name.empty() && name != "." && name != "..";
                                 return media::path_display_text(plain ? name : f.path);
                               }},
                    source);
}

std::string mapping_text(const data::Table& table, const std::vector<std::string>& fields) {
  std::string text;
  for (const auto& [field, column] : table.mapping(fields)) {
    if (!text.empty()) text += ", ";
    text += field + " ← " + (column < table.columns.size() ? table.columns[column] : std::string());
  }
  return text;
}

std::string row_text(std::size_t index, const data::Row& row) {
  std::string text = std::to_string(index + 1) + ". ";
  std::size_t taken = 0;
  for (std::size_t c = 0; c < row.size() && taken < cells_shown; ++c) {
    const std::string_view cell = row[c];
    if (trim(cell).empty()) continue;
    if (taken++ > 0) text += " · ";
    text += cell;
  }
  return text;
}

El view(const App& app) {
  const Data& d = app.data;
  auto tab = ui::column<Message>(pieces::label(i18n::t("titles.data.hint")),
                                 pieces::small_button(i18n::t("titles.data.open_file"), Message::OpenDataFile{}),
                                 ui::dir_row<Message>(
                                     ui::text_input<Message>("https://…/data.json", d.url)
                                         .size(12)
                                         .width(ui::Fill)
                                         .on_input(url)
                                         .on_submit(Message::DataConnect{}),
                                     pieces::small_button(i18n::t("titles.data.connect"), Message::DataConnect{}))
                                     .spacing(4)
                                     .align_y(ui::Align::Center))
                 .spacing(8);
  if (d.source) tab.push(source_row(*d.source));
  if (d.loading) tab.push(pieces::label(i18n::t("titles.loading")));
  if (d.error)
    tab.push(
        ui::text(i18n::tf("titles.data.error", {{"error", *d.error}})).size(11).color(pieces::on_air_red));
  if (!d.source) return tab;

  std::string list = mapping_text(d.table, app.tmpl.fields());
  if (list.empty()) list = i18n::t("titles.data.no_match");
  tab.push(pieces::label(i18n::tf("titles.data.columns", {{"list", list}})));
  tab.push(navigator(d));
  tab.push(interval_row(d.poll, i18n::t("titles.data.refresh"), poll, d.poll_secs, poll_secs));
  tab.push(interval_row(d.auto_next, i18n::t("titles.data.auto_next"), auto_next, d.auto_secs, auto_secs));
  tab.push(row_list(d));
  return tab;
}

}  // namespace zelvan::titles::data
