#pragma once
// What the language menu's tests share: the menu message's debug form, and the window both
// programs build around the menu. The update (language_menu_test.cpp), the element trees
// (language_menu_tree_test.cpp), the widgets (language_menu_widgets_test.cpp) and the running
// window (language_menu_window_test.cpp) are tested in files of their own, each compiling its
// part of the Qt and GoogleTest templates.
#include <sstream>
#include <string>

#include "msg.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/language_menu.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::ui::testing {

using LM = LanguageMessage;

inline std::string debug_text(const LM& message) {
  std::ostringstream out;
  out << message;
  return out.str();
}

// Test messages name the menu message they carry by its debug form.
inline Msg wrap(const LM& message) { return Msg{debug_text(message)}; }

// A window as both programs build theirs: the top bar, panels in a direction-following row,
// and the menu over it all.
template <class M, class Wrap>
Element<M> demo_window(const LanguageMenu& menu, Wrap wrap) {
  auto panel_of = [](std::string title, std::string body) {
    return container<M>(
               column<M>(text(std::move(title)).size(16), horizontal_rule(9), text(std::move(body)).size(13))
                   .spacing(6))
        .padding(10)
        .width(Fill)
        .height(Fill)
        .style(panel);
  };
  Element<M> bar = top_bar<M>("(" + i18n::t("studio.product") + ")", text("00:12:34").size(13).id("extra"),
                              menu.button().id("language-button").map(wrap));
  Element<M> body = dir_row<M>(panel_of(i18n::t("studio.preview"), "Camera 1"),
                               panel_of(i18n::t("studio.program"), "Camera 2"))
                        .spacing(10)
                        .padding(10)
                        .height(Fill);
  return menu.overlay(column<M>(std::move(bar), std::move(body)).width(Fill).height(Fill), wrap);
}

// A menu for "zelvan-studio" in a temporary home, interface in English.
class LanguageMenuTest : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    i18n::set_language("en");
  }
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
  LanguageMenu menu{.app = "zelvan-studio"};
};

}  // namespace zelvan::ui::testing
