// Field values kept in step with the template's fields.
#include <gtest/gtest.h>
#include <time.h>

#include "layers.hpp"
#include "playout/update.hpp"
#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class ValuesTest : public TitlesTest {};

TEST_F(ValuesTest, SyncDropsStrayFieldsAddsDefaultsAndStoppedClocks) {
  env().set("TZ", "UTC-2");  // two hours east
  ::tzset();
  App app = make_app();
  app.tmpl = with_layers({text("name", "First"), text("name", "Second"), text("", "fixed"), clock_face("c")});
  app.values = {{"name", "Typed"}, {"gone", "x"}};
  app.sync_values();
  media::ClockState stopped;
  stopped.tz = 120;
  EXPECT_EQ(app.values, (media::FieldValues{{"name", "Typed"}, {"c", stopped.to_value()}}));

  app.values.erase("name");
  app.sync_values();
  EXPECT_EQ(app.values.at("name"), "First");
}

}  // namespace
}  // namespace zelvan::titles::testing
