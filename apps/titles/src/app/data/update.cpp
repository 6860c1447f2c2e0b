#include "data/update.hpp"

#include <charconv>

#include "background.hpp"
#include "data/load.hpp"
#include "dialogs.hpp"
#include "ops/show.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles {
namespace {

double seconds_since(Instant then, Instant now) { return std::chrono::duration<double>(now - then).count(); }

bool due(const std::string& interval_text, Instant since, Instant now) {
  const auto interval = data::interval_of(interval_text);
  return interval && seconds_since(since, now) >= *interval;
}

}  // namespace

std::optional<double> data::interval_of(std::string_view text) {
  text = trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !(value >= 1.0f))
    return std::nullopt;
  return value;
}

Task data::start_load(App& app, bool keep_row) {
  if (!app.data.source) return {};
  app.data.loading = true;
  app.data.polled_at = app.clocks.monotonic();
  return ui::perform<Message>(guarded([source = *app.data.source] { return data::load(source); }),
                              [keep_row](Result<std::variant<data::Table, std::string>> outcome) {
                                if (!outcome)
                                  return Message::DataLoaded{std::string(worker_stopped), keep_row};
                                return Message::DataLoaded{std::move(outcome).value(), keep_row};
                              });
}

void data::apply_row(App& app) {
  const Data& d = app.data;
  if (!d.row || *d.row >= d.table.rows.size()) return;
  const data::Mapping mapping = d.table.mapping(app.tmpl.fields());
  for (auto& [field, text] : data::Table::values(d.table.rows[*d.row], mapping))
    app.values[field] = std::move(text);
}

Task handle(App&, const Message::OpenDataFile&) { return dialogs::open_data_file(); }

Task handle(App& app, const Message::DataFilePicked& m) {
  if (!m.file) return {};
  app.data.source = data::File{*m.file};
  return data::start_load(app, false);
}

Task handle(App& app, const Message::DataUrl& m) {
  app.data.url = m.url;
  return {};
}

Task handle(App& app, const Message::DataConnect&) {
  const std::string_view url = trim(app.data.url);
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    app.data.error = i18n::t("titles.data.bad_url");
    return {};
  }
  app.data.source = data::Url{std::string(url)};
  return data::start_load(app, false);
}

Task handle(App& app, Message::DataLoaded&& m) {
  Data& d = app.data;
  d.loading = false;
  if (const auto* error = std::get_if<std::string>(&m.table_or_error)) {
    d.error = *error;
    return {};
  }
  d.error.reset();
  d.table = std::get<data::Table>(std::move(m.table_or_error));
  const std::size_t count = d.table.rows.size();
  if (count == 0)
    d.row.reset();
  else if (!(m.keep_row && d.row && *d.row < count))
    d.row = 0;
  d.advanced_at = app.clocks.monotonic();
  data::apply_row(app);
  show_title(app);
  return {};
}

Task handle(App& app, const Message::DataRow& m) {
  if (m.row >= app.data.table.rows.size()) return {};
  app.data.row = m.row;
  app.data.advanced_at = app.clocks.monotonic();
  data::apply_row(app);
  show_title(app);
  return {};
}

Task handle(App& app, const Message::DataStep& m) {
  const auto count = std::int64_t(app.data.table.rows.size());
  if (count == 0) return {};
  const std::int64_t from = app.data.row ? std::int64_t(*app.data.row) : -1;
  const std::int64_t r = ((from + m.step) % count + count) % count;
  return handle(app, Message::DataRow{std::size_t(r)});
}

Task handle(App& app, const Message::DataPoll& m) {
  app.data.poll = m.on;
  app.data.polled_at = app.clocks.monotonic();
  return {};
}

Task handle(App& app, const Message::DataPollSecs& m) {
  app.data.poll_secs = m.text;
  return {};
}

Task handle(App& app, const Message::DataAutoNext& m) {
  app.data.auto_next = m.on;
  app.data.advanced_at = app.clocks.monotonic();
  return {};
}

Task handle(App& app, const Message::DataAutoSecs& m) {
  app.data.auto_secs = m.text;
  return {};
}

// An advance takes the tick; polling waits for the next one.
Task handle(App& app, const Message::DataTick&) {
  const Data& d = app.data;
  const Instant now = app.clocks.monotonic();
  if (d.auto_next && due(d.auto_secs, d.advanced_at, now)) return handle(app, Message::DataStep{1});
  if (d.poll && !d.loading && due(d.poll_secs, d.polled_at, now)) return data::start_load(app, true);
  return {};
}

Task handle(App& app, const Message::DataClear&) {
  Data& d = app.data;
  d.source.reset();
  d.table = {};
  d.row.reset();
  d.error.reset();
  d.poll = false;
  d.auto_next = false;
  return {};
}

}  // namespace zelvan::titles
