// Loading real documents: files, and addresses served on the loopback interface, through the
// background job and update, up to the title on air.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <new>
#include <stdexcept>
#include <string>

#include "background.hpp"
#include "data/load.hpp"
#include "layers.hpp"
#include "playout/update.hpp"
#include "support.hpp"
#include "titles_input/loopback_server.hpp"

namespace zelvan::titles::testing {
namespace {

using data::Table;
using media::titles_testing::LoopbackServer;
using media::titles_testing::Reply;
using data::Rows;

// The header line and two rows: row 0 is Ada, row 1 is Grace.
constexpr std::string_view people_csv = "Name,Role\nAda,Chair\nGrace,Admiral\n";

// All tests here share one loopback server, started once for the suite. Its reply is state that
// outlives a test, so each test that uses the server sets the reply before it loads.
class DataLoadTest : public TitlesTest {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<LoopbackServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  // Runs a task's data job and hands its message back to update.
  static void finish_load(App& app, Task task) {
    // Runs the job to its end first and only then applies the message, so a test can change the
    // clock or the reply between calls without a race. Exactly one DataLoaded must come back.
    auto sent = run(std::move(task));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].is<Message::DataLoaded>());
    update(app, std::move(sent[0]));
  }

  // Static because the suite set-up runs before any fixture object exists; inline lets it be
  // defined inside the class.
  static inline std::unique_ptr<LoopbackServer> server;
};

// Turns either outcome into text, so a load that wrongly succeeds shows as "(a table)" in a failed
// comparison instead of throwing from std::get.
std::string error_text(const std::variant<Table, std::string>& loaded) {
  return std::holds_alternative<std::string>(loaded) ? std::get<std::string>(loaded) : "(a table)";
}

TEST_F(DataLoadTest, ServedDocumentsAndTheirFailures) {
  server->set_reply({200, std::string(people_csv), {}, "text/csv"});
  // The spaces around the address must be trimmed before the request is made.
  auto csv = data::load(data::Url{"  " + server->url() + " "});
  ASSERT_TRUE(std::holds_alternative<Table>(csv)) << error_text(csv);
  EXPECT_EQ(std::get<Table>(csv).rows, (Rows{{"Ada", "Chair"}, {"Grace", "Admiral"}}));

  // Here the table sits one level down, under "data", and the object's key becomes the column.
  server->set_reply({200, R"({"data": [{"Name": "Ada"}]})"});
  auto json = data::load(data::Url{server->url()});
  ASSERT_TRUE(std::holds_alternative<Table>(json)) << error_text(json);
  EXPECT_EQ(std::get<Table>(json).columns, std::vector<std::string>{"Name"});

  server->set_reply({404, "missing"});
  EXPECT_EQ(error_text(data::load(data::Url{server->url()})), "http status: 404");

  // Only the size can fail here: the body has 4096 bytes against a limit of 1024, while ten
  // seconds are ample on loopback.
  const media::HttpLimits small_body{std::chrono::seconds(10), 1024};
  server->set_reply({200, std::string(4096, 'x')});
  const std::string too_long = error_text(data::load(data::Url{server->url()}, small_body));
  EXPECT_NE(too_long, "(a table)");

  // Only the time can fail here: the reply waits 1500 ms against a limit of 200 ms, and the body
  // is far below 1024 bytes.
  const media::HttpLimits short_time{std::chrono::milliseconds(200), 1024};
  server->set_reply({200, std::string(people_csv), std::chrono::milliseconds(1500)});
  const std::string too_slow = error_text(data::load(data::Url{server->url()}, short_time));
  EXPECT_NE(too_slow, "(a table)");
  // The two texts are recorded with the test result rather than compared; the checks only require
  // that each load ends in an error.
  RecordProperty("errors", too_long + " / " + too_slow);
  // Puts back the default reply, so the long delay does not stay on the shared server.
  server->set_reply({});
}

TEST_F(DataLoadTest, FilesAreReadAsRegularFilesOnly) {
  write("people.csv", std::string(people_csv));
  auto loaded = data::load(data::File{root() / "people.csv"});
  ASSERT_TRUE(std::holds_alternative<Table>(loaded)) << error_text(loaded);
  EXPECT_EQ(std::get<Table>(loaded).columns, (std::vector<std::string>{"Name", "Role"}));

  EXPECT_EQ(error_text(data::load(data::File{root() / "none.csv"})), "No such file or directory");
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The load has to refuse it by its file type instead of waiting.
  ASSERT_EQ(::mkfifo((root() / "pipe.csv").c_str(), 0600), 0);
  EXPECT_EQ(error_text(data::load(data::File{root() / "pipe.csv"})), "not a regular file");
  // The byte \xe9 is é in Latin-1, but in UTF-8 it starts a longer sequence, which the line feed
  // after it breaks.
  write("latin1.csv", "Name\nJos\xe9\n");
  EXPECT_EQ(error_text(data::load(data::File{root() / "latin1.csv"})), "stream did not contain valid UTF-8");
}

TEST_F(DataLoadTest, AJobThatThrowsReportsWorkerStopped) {
  // The outcome as the text of a message that carries one.
  const auto as_text = [](Result<int> outcome) {
    return Message::CopyText{outcome ? std::to_string(*outcome) : outcome.error().to_string()};
  };
  // Runs the work through guarded and perform as a real job would go, then reads the text back. If
  // the count of messages is not one, the count itself is returned, so the comparison fails with a
  // readable value.
  const auto text_of = [&](auto work) {
    auto sent = run(ui::perform<Message>(guarded(work), as_text));
    return sent.size() == 1 ? sent[0].template get<Message::CopyText>().text
                            : std::to_string(sent.size()) + " messages";
  };
  // Both exception types end in the same fixed text; the "no" of the runtime_error does not come
  // through. The last case shows that a normal result passes unchanged.
  EXPECT_EQ(text_of([]() -> int { throw std::bad_alloc(); }), "worker stopped");
  EXPECT_EQ(text_of([]() -> int { throw std::runtime_error("no"); }), "worker stopped");
  EXPECT_EQ(text_of([] { return 7; }), "7");
}

TEST_F(DataLoadTest, AServedRowGoesOnAirAndPollingFollowsTheDocument) {
  server->set_reply({200, std::string(people_csv), {}, "text/csv"});
  App app = make_app();
  // The field names equal the column names, so the columns map by name; "own" differs from every
  // served cell, so a value that was not filled would show.
  app.tmpl = with_layers({text("Name", "own"), text("Role", "own")});
  playout::sync_values(app);
  update(app, Message::DataUrl{server->url()});
  finish_load(app, update(app, Message::DataConnect{}));
  EXPECT_FALSE(app.data.loading);
  EXPECT_FALSE(app.data.error) << *app.data.error;
  update(app, Message::TakeToggle{});
  {
    // The block ends the lock before the next updates, which change these live values.
    std::lock_guard lock(app.live->mutex);
    EXPECT_TRUE(app.live->visible);
    EXPECT_EQ(app.live->values.at("Name"), "Ada");
    EXPECT_EQ(app.live->values.at("Role"), "Chair");
  }

  // Rows count from 0, so this picks Grace, a row other than the first, to show later that the
  // poll did not fall back to row 0.
  update(app, Message::DataRow{1});
  update(app, Message::DataPollSecs{"3"});
  update(app, Message::DataPoll{true});
  server->set_reply({200, "Name,Role\nAda,Chair\nGrace,Rear admiral\n", {}, "text/csv"});
  // Two of the three seconds have passed: the tick must not start a job. The one second added
  // below makes the poll due.
  clock->advance(2s);
  EXPECT_TRUE(update(app, Message::DataTick{}).empty());
  clock->advance(1s);
  finish_load(app, update(app, Message::DataTick{}));
  EXPECT_EQ(app.data.row, 1u) << "the row is kept";
  std::lock_guard lock(app.live->mutex);
  // Only the document changed, not the chosen row, yet the new cell reaches the live title without
  // another take.
  EXPECT_EQ(app.live->values.at("Role"), "Rear admiral");
}

}  // namespace
}  // namespace zelvan::titles::testing
