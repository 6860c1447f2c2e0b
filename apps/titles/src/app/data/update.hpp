#pragma once
// The live data source: choosing it, loading it, stepping through its rows, the timers.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::OpenDataFile& m);
Task handle(App& app, const msg::DataFilePicked& m);
Task handle(App& app, const msg::DataUrl& m);
Task handle(App& app, const msg::DataConnect& m);
// Takes the message's table rather than copying it.
Task handle(App& app, msg::DataLoaded&& m);
Task handle(App& app, const msg::DataRow& m);
Task handle(App& app, const msg::DataStep& m);
Task handle(App& app, const msg::DataPoll& m);
Task handle(App& app, const msg::DataPollSecs& m);
Task handle(App& app, const msg::DataAutoNext& m);
Task handle(App& app, const msg::DataAutoSecs& m);
Task handle(App& app, const msg::DataTick& m);
Task handle(App& app, const msg::DataClear& m);

namespace data {
// An interval text in seconds: none when it does not read as a number or is below 1 s.
std::optional<double> interval_of(std::string_view text);
}  // namespace data

}  // namespace zelvan::titles
