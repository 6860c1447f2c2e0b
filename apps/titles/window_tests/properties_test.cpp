// The Layer tab as real widgets, offscreen: dragged, picked, clicked and typed into the way a user
// does, with the state following each message; and pictures of it for a reviewer, in English and
// Hebrew, in a panel as wide as the right panel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <fmt/format.h>

#include "../tests/properties/messages.hpp"
#include "../tests/properties/panel.hpp"
#include "properties/typed_numbers.hpp"
#include "properties/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/reconciler.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::titles::testing {
namespace {

constexpr int panel_width = 360;

// The right panel's frame around the tab's content: 10 around, 12 more on the right for the
// scroll bar.
pieces::El in_panel(pieces::El content) {
  // Of the 360 pixels, 20 go to the outer padding and 12 to the scroll bar's side, which leaves
  // 328 for the content.
  return ui::container<Message>(
             ui::container<Message>(std::move(content)).padding(ui::Padding(0, 12, 0, 0)).width(ui::Fill))
      .width(panel_width)
      .padding(10)
      .style(ui::panel);
}

// Alpha is dropped: {47, 124, 246, 220} gives "#2f7cf6".
std::string hex_of(const media::Rgba& c) { return fmt::format("#{:02x}{:02x}{:02x}", c[0], c[1], c[2]); }

// What the handler writes into the hex fields for a newly selected layer.
std::map<ColorTarget, std::string> hex_texts_of(const media::Layer& layer) {
  // Rectangles and images have cases of their own; the generic case takes the other kinds and
  // compiles only if each has a `color` and a `style` with outline and shadow colours.
  return std::visit(
      Overloaded{
          [](const media::kind::Rect& r) {
            std::map<ColorTarget, std::string> out{{ColorTarget::Main, hex_of(r.color)},
                                                   {ColorTarget::Border, hex_of(r.border_color)}};
            // Without a gradient there is no entry at all, rather than an empty text.
            if (r.gradient) out[ColorTarget::Gradient] = hex_of(r.gradient->color);
            return out;
          },
          [](const media::kind::Image&) { return std::map<ColorTarget, std::string>{}; },
          [](const auto& k) {
            return std::map<ColorTarget, std::string>{{ColorTarget::Main, hex_of(k.color)},
                                                      {ColorTarget::Outline, hex_of(k.style.outline_color)},
                                                      {ColorTarget::Shadow, hex_of(k.style.shadow_color)}};
          },
      },
      layer.kind);
}

// Stands in for the application loop. Widgets send messages through the reconciler into `sent`,
// where they stay without effect until a test hands them to follow(), which changes the state and
// rebuilds the view. Tests that skip follow() check only what is sent.
class PanelWidgetsTest : public PropertiesTest {
 protected:
  // Can be called again within a test: the app is replaced, but the root widget and the reconciler
  // stay, and `sent` keeps its old messages.
  void open(media::Layer layer, int height = 1800) {
    app = std::make_unique<App>(selecting(std::move(layer)));
    root.resize(panel_width, height);
    // A child-type widget paints its palette's background only with this on; without it the
    // pictures could lack the dark colour set below.
    root.setAutoFillBackground(true);
    QPalette pal = root.palette();
    pal.setColor(QPalette::Window, QColor(0x15, 0x17, 0x1C));
    root.setPalette(pal);
    root.show();
    // Qt gives keyboard focus only inside the active window, and type_over() asserts that its
    // field has it.
    QApplication::setActiveWindow(&root);
    show();
  }
  void show() { reconciler.update(in_panel(properties::view(*app))); }

  // The state follows what was typed as the layer-editing handler does (bounds as read, widths
  // and heights at least 1, clock lengths at least 0), and the view is rebuilt.
  void follow(const Message& m) {
    media::Layer& layer = app->tmpl.layers[0];
    if (const auto* b = m.get_if<Message::BoundsText>()) {
      // Text that does not read as a number leaves the bounds as they were, though the view is
      // still rebuilt.
      if (const auto v = properties::read_decimal(b->text)) {
        if (b->coordinate == 'x') layer.bounds.x = *v;
        if (b->coordinate == 'y') layer.bounds.y = *v;
        if (b->coordinate == 'w') layer.bounds.w = nan_max(*v, 1.0f);
        if (b->coordinate == 'h') layer.bounds.h = nan_max(*v, 1.0f);
      }
    } else if (const auto* e = m.get_if<Message::EditLayer>()) {
      // The layer must be a clock when this edit arrives, since std::get throws on any other kind.
      if (const auto* d = e->edit.get_if<Edit::ClockDuration>())
        std::get<media::kind::Clock>(layer.kind).duration = nan_max(d->seconds, 0.0f);
    }
    show();
  }

  // The cast is not checked, so the id must belong to a text field; an id that is not found stays
  // null.
  QLineEdit* field(std::string_view id) { return static_cast<QLineEdit*>(reconciler.widget_by_id(id)); }

  // Selects the field's text and types over it key by key, the state following each edit.
  void type_over(std::string_view id, const std::string& keys) {
    QLineEdit* edit = field(id);
    ASSERT_TRUE(edit);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // With everything selected, the first key replaces the old text instead of adding to it.
    edit->selectAll();
    for (char key : keys) {
      const std::size_t before = sent.size();
      QTest::keyClicks(edit, QString(QChar(key)));
      // Following each message before the next key matters: if the rebuild overwrote the field,
      // the next key would land in the wrong text and the messages would show it.
      ASSERT_EQ(sent.size(), before + 1) << "one message per edit";
      follow(sent.back());
    }
  }

  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const Message& m : sent) out.push_back(describe(m));
    return out;
  }

  // Opens the pick list and chooses the option at `index`.
  void choose(std::string_view id, int index) {
    QWidget* list = reconciler.widget_by_id(id);
    ASSERT_TRUE(list);
    QTest::mouseClick(list, Qt::LeftButton);
    auto* menu = list->findChild<QMenu*>();
    ASSERT_TRUE(menu && menu->isVisible());
    // `index` counts from 0 in the order of the menu's actions.
    QAction* action = menu->actions().at(index);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  }

  // Takes the bounds of what the panel shows, for a picture without empty space below.
  QImage grab_content() {
    // Only direct children count, because their geometry is in the root's own coordinates.
    // QRect::bottom() is the last row inside, so a child at 0 with height 50 gives 49 and needs
    // the + 1.
    int bottom = 0;
    for (QWidget* w : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) bottom = std::max(bottom, w->geometry().bottom() + 1);
    return root.grab(QRect(0, 0, panel_width, bottom)).toImage();
  }

  QWidget root;
  std::vector<Message> sent;
  // Declared after `root` and `sent`, which it uses, so it is destroyed before them. The message
  // is copied because the callback's argument ends with the call.
  ui::Reconciler reconciler{
      &root, [this](ui::AnyMessage m) { sent.push_back(*static_cast<const Message*>(m.get())); }};
  std::unique_ptr<App> app;
};

TEST_F(PanelWidgetsTest, TypedCoordinatesStayInTheFieldWhileTheStateFollows) {
  media::Layer layer = text("Name", "Hello");
  layer.bounds = {12, 40, 600, 100};
  open(layer);
  type_over("x", "12.5");
  // Each message carries the field's whole text, not the key alone, and the first "1" has already
  // replaced the 12.
  EXPECT_EQ(described(), (std::vector<std::string>{"BoundsText 0 x 1", "BoundsText 0 x 12",
                                                   "BoundsText 0 x 12.", "BoundsText 0 x 12.5"}));
  EXPECT_EQ(app->tmpl.layers[0].bounds.x, 12.5f);
  EXPECT_EQ(field("x")->text(), "12.5") << "the rounded 13 does not overwrite the typing";
  type_over("w", "0");
  EXPECT_EQ(app->tmpl.layers[0].bounds.w, 1);
  EXPECT_EQ(field("w")->text(), "0");
  EXPECT_EQ(field("x")->text(), "13") << "a field left shows the model's value";
  // Nothing calls show() after this, so losing the focus is enough for the field to swap the typed
  // 0 for the model's 1.
  field("y")->setFocus();
  EXPECT_EQ(field("w")->text(), "1");
}

TEST_F(PanelWidgetsTest, TypedMinutesAndSecondsStayInTheirFieldsWhileTheStateFollows) {
  // 605.7 seconds are shown as 10 minutes and 05 seconds, with the fraction dropped.
  open(countdown(605.7f));
  EXPECT_EQ(field("minutes")->text(), "10");
  EXPECT_EQ(field("seconds")->text(), "05");
  // "-" alone counts as 0 minutes, so 5 seconds remain; "-3" then gives -3 × 60 + 5 = -175, which
  // follow() raises to 0. That is why the seconds field turns to "00" while "-3" stays as typed.
  type_over("minutes", "-3");
  EXPECT_EQ(app->tmpl.layers[0].kind.index(), 4u);
  EXPECT_EQ(std::get<media::kind::Clock>(app->tmpl.layers[0].kind).duration, 0);
  EXPECT_EQ(field("minutes")->text(), "-3");
  EXPECT_EQ(field("seconds")->text(), "00");
  // "7" sends 7 and "75" sends 59. The limit is already in the message, as follow() sets only a
  // lower bound.
  type_over("seconds", "75");
  EXPECT_EQ(std::get<media::kind::Clock>(app->tmpl.layers[0].kind).duration, 59);
  EXPECT_EQ(field("seconds")->text(), "75");
  EXPECT_EQ(field("minutes")->text(), "0");
  field("minutes")->setFocus();
  EXPECT_EQ(field("seconds")->text(), "59");
  EXPECT_EQ(described(), (std::vector<std::string>{"ClockDuration 5", "ClockDuration -175", "ClockDuration 7",
                                                   "ClockDuration 59"}));
}

TEST_F(PanelWidgetsTest, SlidersPickListsAndSwatchesSendTheirEdits) {
  open(rect_layer());
  QWidget* slider = reconciler.widget_by_id("opacity");
  ASSERT_TRUE(slider);
  // Turns a share of the slider's range into a point, leaving 7 pixels free at each end. A share
  // of 1.2 lies beyond the right end and checks that the value stops at the maximum.
  auto at = [&](float t) {
    return QPoint(int(std::lround(7 + t * (slider->width() - 14))), slider->height() / 2);
  };
  QTest::mousePress(slider, Qt::LeftButton, {}, at(0));
  QTest::mouseMove(slider, at(0.5f));
  QTest::mouseMove(slider, at(1.2f));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, at(1.2f));
  // The swatch's colour, 47,124,246, arrives with alpha 220, the layer's own: the slider's
  // messages were never followed, so the state still has its first opacity.
  QTest::mouseClick(reconciler.widget_by_id("#2f7cf6"), Qt::LeftButton);
  choose("anim-in", 1);
  choose("anim-out", 10);
  // The slider sends on the press and on both moves but not on the release; half of 255 is 127.5,
  // sent as 128.
  EXPECT_EQ(described(), (std::vector<std::string>{"Color 16,20,32,0 Main", "Color 16,20,32,128 Main",
                                                   "Color 16,20,32,255 Main", "Color 47,124,246,220 Main",
                                                   "AnimKind in 1", "AnimKind out 10"}));
  // open() does not empty the list, so the first half's messages would otherwise show up in the
  // second comparison.
  sent.clear();
  open(countdown(60));
  // open() has already built the view, so the font list needs another show() to appear. Its first
  // option sends an empty font name, which puts "DejaVu Sans" at index 1.
  app->fonts = {"DejaVu Sans"};
  show();
  choose("clock-mode", 3);
  choose("font", 0);
  choose("font", 1);
  EXPECT_EQ(described(), (std::vector<std::string>{"ClockMode 3", "Font ", "Font DejaVu Sans"}));
}

TEST_F(PanelWidgetsTest, ScreenshotsInEnglishAndHebrew) {
  struct Shot {
    const char* name;
    media::Layer layer;
  };
  // One layer for each panel to picture, with options such as wrapping, outline, shadow, gradient
  // and border turned on where the layer has them.
  const std::vector<Shot> shots = {
      {"text", changed<media::kind::Text>(text("Name", "Evening news"),
                                          [](auto& t) {
                                            t.style.wrap = true;
                                            t.style.outline = 2;
                                            t.shadow = true;
                                            t.color = {255, 255, 255, 230};
                                          })},
      {"rect", changed<media::kind::Rect>(rect_layer(),
                                          [](auto& r) {
                                            r.gradient = media::Gradient{{5, 6, 10, 220}, 90};
                                            r.border = 3;
                                          })},
      {"image", image_layer("/home/user/Pictures/logo.png")},
      {"ticker", ticker()},
      {"clock", countdown(605.7f)},
  };
  for (const char* language : {"en", "he"}) {
    for (const Shot& s : shots) {
      SCOPED_TRACE(std::string(language) + " " + s.name);
      open(s.layer);
      i18n::set_language(language);  // after start-up, which reads the saved choice
      // The layer was put into the state without the handler that fills these texts, so they are
      // set here, before the view is rebuilt in the chosen language.
      app->hex_texts = hex_texts_of(app->tmpl.layers[0]);
      show();
      const QImage shot = grab_content();
      EXPECT_EQ(shot.width(), panel_width);
      // Guards against a picture of an empty or collapsed panel, since the height follows the
      // visible content.
      EXPECT_GT(shot.height(), 300);
      const auto file = zelvan::testing::review_output_dir() /
                        (std::string("titles-properties-") + s.name + "-" + language + ".png");
      EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG"));
    }
  }
  i18n::set_language("en");
}

}  // namespace
}  // namespace zelvan::titles::testing
