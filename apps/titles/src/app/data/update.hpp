#pragma once
// The live data source: choosing it, loading it, stepping through its rows, the timers.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::OpenDataFile& m);
Task handle(App& app, const Message::DataFilePicked& m);
Task handle(App& app, const Message::DataUrl& m);
Task handle(App& app, const Message::DataConnect& m);
// Takes the message's table rather than copying it.
Task handle(App& app, Message::DataLoaded&& m);
Task handle(App& app, const Message::DataRow& m);
Task handle(App& app, const Message::DataStep& m);
Task handle(App& app, const Message::DataPoll& m);
Task handle(App& app, const Message::DataPollSecs& m);
Task handle(App& app, const Message::DataAutoNext& m);
Task handle(App& app, const Message::DataAutoSecs& m);
Task handle(App& app, const Message::DataTick& m);
Task handle(App& app, const Message::DataClear& m);

namespace data {
// An interval text in seconds: none when it does not read as a number or is below 1 s.
std::optional<double> interval_of(std::string_view text);

// Starts the data job for the current source (none without one); its table comes back as
// DataLoaded with `keep_row`.
Task start_load(App& app, bool keep_row);
// Copies the current data row into the mapped fields' values.
void apply_row(App& app);
}  // namespace data

}  // namespace zelvan::titles
