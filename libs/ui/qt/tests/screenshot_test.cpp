// A small demo window, grabbed to a picture a reviewer can open.
#include <QPixmap>
#include <gtest/gtest.h>

#include "surface.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::ui::testing {
namespace {

El demo() {
  const Theme& theme = zelvan_theme();
  auto bar = container<Msg>(row<Msg>(text("Zelvan").size(18).color(theme.palette.primary),
                                     text("(Demo)").size(18), horizontal_space(),
                                     button<Msg>(text("Open").size(13))
                                         .style(button_style::text)
                                         .on_press(Msg{"open"}),
                                     button<Msg>(text("🌐 English ▾").size(13))
                                         .style(button_style::secondary)
                                         .padding(Padding(4, 10))
                                         .on_press(Msg{"menu"}))
                                 .spacing(12)
                                 .align_y(Align::Center))
                 .padding(Padding(6, 12))
                 .width(Fill)
                 .style(ContainerStyle{.background = Color::hex(0x0F1115)});
  auto list = column<Msg>().spacing(4);
  for (int i = 1; i <= 30; ++i)
    list.push(button<Msg>(row<Msg>(text("Input " + std::to_string(i)), horizontal_space(),
                                   text("#" + std::to_string(i)).size(11).color(Color::hex(0x8A90A0))))
                  .width(Fill)
                  .style(i == 3 ? button_style::primary : button_style::secondary)
                  .on_press(Msg{"pick", i}));
  auto panel = [&](El content, Length width) {
    return container<Msg>(std::move(content))
        .padding(10)
        .width(width)
        .height(Fill)
        .style([](const Theme& t) {
          return ContainerStyle{.background = Color::hex(0x1E2128),
                                .border = {t.extended.background.strong.color, 1, 6}};
        });
  };
  auto buttons = row<Msg>(button<Msg>(text("Cut")).on_press(Msg{"cut"}),
                          button<Msg>(text("Auto")).style(button_style::success).on_press(Msg{"auto"}),
                          button<Msg>(text("Stop")).style(button_style::danger).on_press(Msg{"stop"}),
                          button<Msg>(text("Disabled")).style(button_style::secondary))
                     .spacing(8);
  auto centre = column<Msg>(
                    text("Monitors").size(16), horizontal_rule(9),
                    row<Msg>(container<Msg>(text("Preview").color(theme.palette.success))
                                 .center(FillPortion(5))
                                 .style(ContainerStyle{.background = black,
                                                       .border = {theme.palette.success, 2, 4}}),
                             container<Msg>(text("Program").color(theme.palette.danger))
                                 .center(FillPortion(5))
                                 .style(ContainerStyle{.background = black,
                                                       .border = {theme.palette.danger, 2, 4}}))
                        .spacing(10)
                        .height(180),
                    std::move(buttons),
                    text("A longer note that wraps onto more than one line when the panel is "
                         "narrower than the sentence is long.")
                        .size(12)
                        .color(Color::hex(0x8A90A0)))
                    .spacing(10);
  return column<Msg>(std::move(bar),
                     row<Msg>(panel(scrollable<Msg>(std::move(list)).height(Fill), 220), panel(std::move(centre), Fill))
                         .spacing(10)
                         .padding(10)
                         .height(Fill))
      .width(Fill)
      .height(Fill);
}

TEST(Screenshot, DemoWindowCanBeGrabbed) {
  Surface s(800, 480);
  s.dark_background();
  s.show(demo());
  s.root.show();
  QPixmap shot = s.root.grab();
  auto path = zelvan::testing::review_output_dir() / "ui-demo-window.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(path.string()), "PNG"));
  QImage image = shot.toImage();
  EXPECT_EQ(image.size(), QSize(800, 480));
  EXPECT_EQ(image.pixelColor(400, 10), QColor(0x0F, 0x11, 0x15));  // top bar background
}

}  // namespace
}  // namespace zelvan::ui::testing
