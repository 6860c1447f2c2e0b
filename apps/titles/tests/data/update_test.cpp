// The data messages through update: choosing a source, loading, the rows, the timers.
#include <gtest/gtest.h>

#include "data/update.hpp"
#include "layers.hpp"
#include "support.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::testing {
namespace {

using data::Table;

// Starts from an empty text layer and swaps only its kind, so the rest of the layer keeps the
// helper's defaults.
media::Layer picture(std::string field) {
  media::Layer l = text("", "");
  l.kind = media::kind::Image{"/pics/own.png", 1, std::move(field)};
  return l;
}

class DataUpdateTest : public TitlesTest {
 protected:
  // A template with the fields Name, Role and Photo, its values set by hand.
  App app_with_fields() {
    App app = make_app();
    app.tmpl = with_layers({text("Name", "own name"), text("Role", "own role"), picture("Photo")});
    // The typed values differ from the layers' own texts, so a check can tell a value that was
    // kept from one reset to the template.
    app.values = {{"Name", "typed"}, {"Role", "typed role"}, {"Photo", "/pics/typed.png"}};
    return app;
  }
  // One column, Name, with cells "row 0", "row 1" and so on, so the value filled in shows which
  // row was taken.
  static Table rows_of(std::size_t n) {
    Table t{{"Name"}, {}};
    for (std::size_t i = 0; i < n; ++i) t.rows.push_back({"row " + std::to_string(i)});
    return t;
  }
};

TEST_F(DataUpdateTest, AnAddressMustStartWithHttpOrHttpsInLowerCase) {
  struct Case {
    std::string typed;
    std::optional<std::string> source;
  };
  const std::vector<Case> cases = {
      {"  https://example.test/a.json \t", "https://example.test/a.json"},
      {"http://127.0.0.1:1/x.csv", "http://127.0.0.1:1/x.csv"},
      {"HTTP://example.test/a.csv", std::nullopt},
      {"ftp://example.test/a.csv", std::nullopt},
      {"example.test/a.csv", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    App app = make_app();
    // A table from before shows that a refused address leaves the loaded data alone.
    app.data.table = rows_of(2);
    update(app, Message::DataUrl{c.typed});
    EXPECT_EQ(app.data.url, c.typed);
    // The task is only inspected, never run, so the test makes no request to the accepted
    // addresses.
    Task task = update(app, Message::DataConnect{});
    if (c.source) {
      ASSERT_TRUE(app.data.source);
      EXPECT_EQ(std::get<data::Url>(*app.data.source).url, *c.source);
      EXPECT_TRUE(app.data.loading);
      EXPECT_FALSE(task.empty());
    } else {
      EXPECT_FALSE(app.data.source);
      EXPECT_EQ(app.data.error, i18n::t("titles.data.bad_url"));
      EXPECT_EQ(app.data.table, rows_of(2));
      EXPECT_TRUE(task.empty());
    }
  }
}

TEST_F(DataUpdateTest, MapsColumnsByNameElseByPosition) {
  struct Case {
    const char* name;
    std::vector<std::string> columns;
    std::vector<std::string> row;
    std::string name_value, role_value, photo_value;
  };
  // Names match without regard to case or outer blanks, so " name" fills Name. Position is used
  // only when no name matches at all: in the third case Name matches, so X does not go to Role,
  // which keeps its typed value. By position, column D has no field left and is ignored. A mapped
  // column beyond the end of a short row gives empty text instead of keeping the old value.
  const std::vector<Case> cases = {
      {"by name", {" name", "ROLE"}, {"Ada", "Chair"}, "Ada", "Chair", "/pics/typed.png"},
      {"by position", {"A", "B", "C", "D"}, {"a", "b", "c", "/d.png"}, "a", "b", "c"},
      {"only Name matches", {"Name", "X"}, {"Ada", "x"}, "Ada", "typed role", "/pics/typed.png"},
      {"a short row gives empty text", {"A", "B", "C"}, {"a"}, "a", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = app_with_fields();
    // With keep false the load selects row 0 and fills the values at once; no DataRow message is
    // needed.
    update(app, Message::DataLoaded{Table{c.columns, {c.row}}, false});
    EXPECT_EQ(app.data.row, 0u);
    EXPECT_EQ(app.values["Name"], c.name_value);
    EXPECT_EQ(app.values["Role"], c.role_value);
    EXPECT_EQ(app.values["Photo"], c.photo_value);
  }
  // Two columns match the one field and the first wins, index 0. The field "x" has no column and
  // is left out, since one name match already rules out mapping by position.
  EXPECT_EQ((Table{{"Name", "name"}, {}}.mapping({"NAME", "x"})), (data::Mapping{{"NAME", 0}}));
  EXPECT_TRUE((Table{{}, {}}.mapping({"a"})).empty());
}

TEST_F(DataUpdateTest, StepsWrapAroundAndStartFromBeforeTheFirstRow) {
  struct Case {
    std::optional<std::size_t> row;
    std::int64_t step;
    std::optional<std::size_t> expected;
  };
  // With five rows, no row counts as -1: a step of -1 gives -2, which wraps to 3, and a step of 1
  // gives 0. From 2, a step of -7 gives -5, which wraps to 0; from 1, a step of 10 gives 11, which
  // wraps to 1.
  const std::vector<Case> cases = {
      {std::nullopt, -1, 3}, {std::nullopt, 1, 0}, {4, 1, 0}, {0, -1, 4}, {2, -7, 0}, {1, 10, 1},
  };
  for (const Case& c : cases) {
    App app = app_with_fields();
    app.data.table = rows_of(5);
    app.data.row = c.row;
    update(app, Message::DataStep{c.step});
    EXPECT_EQ(app.data.row, c.expected);
    // The step must also fill the values from the new row, not only move the index.
    EXPECT_EQ(app.values["Name"], "row " + std::to_string(*c.expected));
  }
  App app = app_with_fields();
  update(app, Message::DataStep{1});
  EXPECT_FALSE(app.data.row) << "no rows, no step";
  app.data.table = rows_of(5);
  // Rows are numbered 0 to 4 here, so 5 is the first index out of range; it is ignored and not
  // wrapped as a step would be.
  update(app, Message::DataRow{5});
  EXPECT_FALSE(app.data.row) << "past the last row";
  EXPECT_EQ(app.values["Name"], "typed");
}

TEST_F(DataUpdateTest, ALoadKeepsTheRowOnlyWhenAskedAndStillThere) {
  struct Case {
    std::optional<std::size_t> row;
    bool keep;
    std::size_t rows;
    std::optional<std::size_t> expected;
  };
  // A kept row must exist in the new table: row 7 is gone with five rows, so the load starts at 0,
  // while row 2 stays. Without keep, or with no row before, it is 0 as well. An empty table leaves
  // no row at all.
  const std::vector<Case> cases = {
      {7, true, 5, 0}, {2, true, 5, 2}, {2, false, 5, 0}, {std::nullopt, true, 5, 0}, {3, true, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    App app = app_with_fields();
    app.data.table = rows_of(8);
    app.data.row = c.row;
    update(app, Message::DataLoaded{rows_of(c.rows), c.keep});
    EXPECT_EQ(app.data.row, c.expected);
    EXPECT_EQ(app.data.table, rows_of(c.rows));
  }
}

TEST_F(DataUpdateTest, AFailedLoadKeepsTableRowAndValues) {
  App app = app_with_fields();
  update(app, Message::DataLoaded{rows_of(3), false});
  update(app, Message::DataRow{2});
  // Set by hand to stand for a job under way, so the failed result has a flag to clear.
  app.data.loading = true;
  // A string in place of a table is the failed outcome. Only the error and the loading flag may
  // change.
  update(app, Message::DataLoaded{std::string("worker stopped"), true});
  EXPECT_FALSE(app.data.loading);
  EXPECT_EQ(app.data.error, "worker stopped");
  EXPECT_EQ(app.data.table, rows_of(3));
  EXPECT_EQ(app.data.row, 2u);
  EXPECT_EQ(app.values["Name"], "row 2");
  EXPECT_FALSE(app.notification) << "data errors are shown in the tab, not notified";
  // The next successful load clears the old error.
  update(app, Message::DataLoaded{rows_of(1), true});
  EXPECT_FALSE(app.data.error);
}

TEST_F(DataUpdateTest, IntervalsBelowASecondOrNotNumbersDoNothing) {
  struct Case {
    std::string_view text;
    std::optional<double> seconds;
  };
  // The whole text apart from outer blanks must be a number of at least 1, so "5s" is refused and
  // "1" is just accepted. The case "nan" matters because every ordering comparison with it is
  // false: a test for less than 1 alone would let it through.
  const std::vector<Case> cases = {
      {"10", 10}, {" 2.5 ", 2.5}, {"1", 1}, {"+3", 3}, {"0.5", std::nullopt}, {"soon", std::nullopt},
      {"", std::nullopt}, {"5s", std::nullopt}, {"-4", std::nullopt}, {"nan", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(data::interval_of(c.text), c.seconds) << c.text;
}

TEST_F(DataUpdateTest, TheTickAdvancesFirstAndPollsOnlyWhenIdle) {
  App app = app_with_fields();
  // The file does not exist, but no task is run here, so it is never read; the source only has to
  // be set for the ticks to poll.
  app.data.source = data::File{root() / "none.csv"};
  app.data.table = rows_of(3);
  app.data.row = 0;
  // Both intervals are 2 s and both start at the same clock time, so the two fall due together.
  update(app, Message::DataAutoSecs{"2"});
  update(app, Message::DataPollSecs{"2"});
  update(app, Message::DataAutoNext{true});
  update(app, Message::DataPoll{true});

  clock->advance(1s);
  EXPECT_TRUE(update(app, Message::DataTick{}).empty());
  EXPECT_EQ(app.data.row, 0u);

  // At 2 s both are due. The advance is taken first and returns no task, which leaves the poll
  // waiting.
  clock->advance(1s);
  EXPECT_TRUE(update(app, Message::DataTick{}).empty()) << "the advance takes the tick";
  EXPECT_EQ(app.data.row, 1u);
  EXPECT_FALSE(app.data.loading);

  // The clock has not moved: the advance has just started a new interval, so the poll still due
  // gets this tick.
  EXPECT_FALSE(update(app, Message::DataTick{}).empty()) << "the poll comes on the next tick";
  EXPECT_TRUE(app.data.loading);
  clock->advance(5s);
  // Switched off so that no advance takes the tick; after 5 s the poll is overdue, and only the
  // running load holds it back.
  update(app, Message::DataAutoNext{false});
  EXPECT_TRUE(update(app, Message::DataTick{}).empty()) << "no poll while loading";

  app.data.loading = false;
  // Loading is over and the time has long passed, so only the unusable interval stops the poll.
  // Neither text may leave an error behind.
  update(app, Message::DataPollSecs{"0.5"});
  EXPECT_TRUE(update(app, Message::DataTick{}).empty());
  update(app, Message::DataPollSecs{"often"});
  EXPECT_TRUE(update(app, Message::DataTick{}).empty());
  EXPECT_FALSE(app.data.error);
}

TEST_F(DataUpdateTest, ClearingKeepsTheAddressAndALateResultIsStillStored) {
  App app = app_with_fields();
  update(app, Message::DataUrl{"http://127.0.0.1:1/a.csv"});
  // The source is set directly instead of through DataConnect, so no load task is made.
  app.data.source = data::Url{app.data.url};
  app.data.table = rows_of(2);
  update(app, Message::DataRow{1});
  app.data.error = "old";
  // Loading is set as if a job were still running, together with both timer options, which the
  // clearing has to switch off.
  app.data.poll = app.data.auto_next = app.data.loading = true;
  update(app, Message::DataClear{});
  EXPECT_FALSE(app.data.source);
  EXPECT_EQ(app.data.table, Table{});
  EXPECT_FALSE(app.data.row);
  EXPECT_FALSE(app.data.error);
  EXPECT_FALSE(app.data.poll || app.data.auto_next);
  EXPECT_EQ(app.data.url, "http://127.0.0.1:1/a.csv");
  // The job itself goes on after the clearing, so the flag stays until its result arrives.
  EXPECT_TRUE(app.data.loading);
  EXPECT_EQ(app.values["Name"], "row 1") << "the values filled stay";

  // The late result is applied like any other although the source is gone: the table is stored,
  // the first row is chosen and the flag is cleared.
  update(app, Message::DataLoaded{rows_of(4), false});
  EXPECT_EQ(app.data.table, rows_of(4));
  EXPECT_EQ(app.data.row, 0u);
  EXPECT_FALSE(app.data.loading);
}

}  // namespace
}  // namespace zelvan::titles::testing
