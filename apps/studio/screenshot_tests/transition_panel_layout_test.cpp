// The transition panel laid out in the main window at the size the studio opens with, offscreen:
// beside the monitors, in every language, with the error banner taking its share too, the T-bar
// keeps a height an operator can pull.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/main_window/view.hpp"
#include "harness.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::studio::testing {
namespace {

constexpr int window_width = 1500, window_height = 940;
constexpr int tbar_least_height = 100;

class TransitionPanelLayout : public zelvan::testing::TempEnv {
 protected:
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
};

TEST_F(TransitionPanelLayout, TheTBarFillsTheRestOfTheMonitorsRowAndStaysTall) {
  for (const std::string language : {"en", "he"}) {
    env().set("LANGUAGE", language);
    Harness h;
    h.fail_recording("Could not write to /recordings/show.mp4: disk full");
    h.step();
    ASSERT_TRUE(h.studio().error) << "the banner takes its share of the height";
    QWidget root;
    root.resize(window_width, window_height);
    ui::Reconciler reconciler(&root, [](ui::AnyMessage) {});
    reconciler.update(main_window::view_app(h.studio()));
    const QWidget* panel = reconciler.widget_by_id("transition-panel");
    const QWidget* tbar = reconciler.widget_by_id("tbar");
    ASSERT_TRUE(panel && tbar) << language;
    const QRect bar(tbar->mapTo(&root, QPoint(0, 0)), tbar->size());
    const QRect box(panel->mapTo(&root, QPoint(0, 0)), panel->size());
    EXPECT_GE(bar.height(), tbar_least_height) << language;
    EXPECT_EQ(bar.width(), 16) << language;
    // Filling: only the fade-to-black button, the panel's padding and the spacing are below it.
    EXPECT_LE(box.bottom() - bar.bottom(), 8 + 6 + 30) << language;
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
