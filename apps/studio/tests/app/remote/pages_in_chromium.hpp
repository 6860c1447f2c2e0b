#pragma once
// The remote's pages in Debian's Chromium, driven over DevTools, against the server over a
// running engine. Tests are skipped when no Chromium is installed; the browser starts once
// for the test program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devtools_page.hpp"
#include "engine_server.hpp"

namespace zelvan::studio::remote::testing {

// A DevTools event's method, or "".
std::string method_of(const Json& event);

class PagesInChromium : public EngineServerTest {
 protected:
  void SetUp() override;

  // Waits until every request the page made so far has its answer.
  void settle();
  std::vector<Action> queued() { return live.ctx.actions->drain(); }
  bool tiles_shown();
  Json texts(const std::string& selector);
  // A point of the drawing canvas, as fractions of its box.
  std::pair<double, double> on_canvas(double fx, double fy);
  void mouse_stroke(const std::vector<std::pair<double, double>>& fractions, bool lift = true);
  void touch_stroke(const std::vector<std::pair<double, double>>& fractions);
  bool requested(const std::string& prefix) const;
  void screenshot(const std::string& name);

  Chromium* chromium = nullptr;
  std::optional<DevToolsPage> page;
};

}  // namespace zelvan::studio::remote::testing
