// The playout panel in the interface runtime, offscreen, in a panel as wide as the window's
// right panel: pictures in English and Hebrew for a reviewer.
#include <gtest/gtest.h>
#include <QImage>
#include <QWidget>

#include "../tests/layers.hpp"
#include "../tests/support.hpp"
#include "playout/update.hpp"
#include "playout/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/runtime.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::testing {
namespace {

using Window = ui::Application<App, Message>;

// Builds a template with two text fields, a ticker, an image and two clocks, one of them counting
// down, so one picture shows how the panel presents each of them. The image starts as a text layer
// whose kind is then replaced.
media::Template every_kind_of_field() {
  media::Layer number = text("Score", "42");
  media::Layer picture = text("", "");
  picture.kind = media::kind::Image{.path = "/home/user/Pictures/logo.png", .opacity = 1, .field = "Logo"};
  media::Layer ticker_layer = ticker();
  // std::get throws if ticker() returns another kind of layer, so the test stops here instead of
  // taking a wrong picture.
  std::get<media::kind::Ticker>(ticker_layer.kind).field = "Headlines";
  // The test starts this clock by its name, so the text must match the one given to clock_now().
  media::Layer up = clock_face("Match time");
  media::Layer down = clock_face("Countdown");
  std::get<media::kind::Clock>(down.kind).mode = media::ClockMode::CountDown;
  return with_layers({text("Name", "Ada Lovelace"), number, ticker_layer, picture, up, down});
}

class PlayoutPanelTest : public TitlesTest {};

TEST_F(PlayoutPanelTest, ScreenshotsInEnglishAndHebrew) {
  for (const char* language : {"en", "he"}) {
    SCOPED_TRACE(language);
    Window window(
        [this, language] {
          auto [app, task] = App::create({.clocks = clocks(), .on_air_port = std::nullopt});
          i18n::set_language(language);  // after start-up, which applies the saved choice
          app.tmpl = every_kind_of_field();
          // The template was assigned directly, so the field values are brought in line with it
          // before a clock is started.
          playout::sync_values(app);
          playout::clock_now(app, "Match time", ClockCommand{ClockCommand::Start{}});
          // Written straight into the state, so the picture is taken with a server error present
          // and no real port conflict is needed.
          app.server_error = "Address already in use";
          return std::pair{std::move(app), Task::none()};
        },
        [](App& a, Message m) { return update(a, std::move(m)); },
        [](const App& a, ui::WindowId) {
          return ui::Element<Message>(ui::container<Message>(playout::view(a))
                                          .width(360)
                                          .height(ui::Fill)
                                          .padding(10)
                                          .style(ui::panel));
        });
    window.settings({.default_text_size = 16}).window({.size = {380, 900}});
    window.start();
    // The test clock jumps 75 seconds without waiting, which puts the started "Match time" 1:15
    // further; "Countdown" was never started. The Tick and the drain let the window take in the
    // new time before the picture.
    clock->advance(std::chrono::seconds(75));
    window.sender().send(Message::Tick{});
    window.runtime().drain();
    QWidget* widget = window.runtime().window_widget(window.runtime().windows().front());
    const QImage shot = widget->grab().toImage();
    const auto file = zelvan::testing::review_output_dir() / (std::string("titles-playout-") + language + ".png");
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG"));
  }
  // The language outlives the window, so later tests in the same run would otherwise start in
  // Hebrew.
  i18n::set_language("en");
}

}  // namespace
}  // namespace zelvan::titles::testing
