#include "zelvan/studio/actions.hpp"

#include <variant>

#include "zelvan/base/large_one_of_impl.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {
namespace {

// The description reads and writes a std::variant of the actions, which Action does not keep
// its alternative in: each side converts here.
using ActionVariant = Action::Apply<std::variant>;

std::string input_label(std::string_view key, std::uint64_t n) { return i18n::tf(key, {{"n", n}}); }

const auto& action_description() {
  using A = Action;
  static const auto description = json::variants<ActionVariant>(
      "Action", json::unit_variant<A::Cut>("Cut"), json::unit_variant<A::Auto>("Auto"),
      json::unit_variant<A::FadeToBlack>("FadeToBlack"), json::newtype_variant("Preview", &A::Preview::n),
      json::newtype_variant("QuickPlay", &A::QuickPlay::n),
      json::struct_variant<A::OverlayToggle>("OverlayToggle", json::field("slot", &A::OverlayToggle::slot),
                                             json::field("input", &A::OverlayToggle::input)),
      json::newtype_variant("OverlayOff", &A::OverlayOff::slot),
      json::newtype_variant("Stinger", &A::Stinger::n), json::unit_variant<A::ToggleRecord>("ToggleRecord"),
      json::unit_variant<A::ToggleStream>("ToggleStream"),
      json::unit_variant<A::ToggleDazerAredid>("ToggleDazerAredid"),
      json::newtype_variant("NextItem", &A::NextItem::n),
      json::newtype_variant("PreviousItem", &A::PreviousItem::n), json::newtype_variant("Play", &A::Play::n),
      json::newtype_variant("Pause", &A::Pause::n), json::newtype_variant("Restart", &A::Restart::n),
      json::newtype_variant("ToggleMute", &A::ToggleMute::n), json::unit_variant<A::MasterMute>("MasterMute"),
      json::unit_variant<A::ClearDrawing>("ClearDrawing"));
  return description;
}

}  // namespace

Action::Action() = default;
Action::Action(const Action&) = default;
Action::Action(Action&&) noexcept = default;
Action& Action::operator=(const Action&) = default;
Action& Action::operator=(Action&&) noexcept = default;
Action::~Action() = default;

bool operator==(const Action& a, const Action& b) {
  using Actions = Action::LargeOneOf;
  return static_cast<const Actions&>(a) == static_cast<const Actions&>(b);
}

std::string Action::label() const {
  return visit(Overloaded{
      [](Cut) { return i18n::t("studio.transition.cut"); },
      [](Auto) { return i18n::t("studio.auto"); },
      [](FadeToBlack) { return i18n::t("studio.ftb"); },
      [](Preview a) { return input_label("studio.action.preview", a.n); },
      [](QuickPlay a) { return input_label("studio.action.quick_play", a.n); },
      [](OverlayToggle a) {
        return i18n::tf("studio.action.overlay", {{"slot", a.slot}, {"n", a.input}});
      },
      [](OverlayOff a) {
        return i18n::tf("studio.action.overlay_off", {{"slot", a.slot}});
      },
      [](Stinger a) { return input_label("studio.action.stinger", a.n); },
      [](ToggleRecord) { return i18n::t("studio.record"); },
      [](ToggleStream) { return i18n::t("studio.stream"); },
      [](ToggleDazerAredid) { return i18n::t("studio.dazeraredid"); },
      [](NextItem a) { return input_label("studio.action.next_item", a.n); },
      [](PreviousItem a) { return input_label("studio.action.previous_item", a.n); },
      [](Play a) { return input_label("studio.action.play", a.n); },
      [](Pause a) { return input_label("studio.action.pause", a.n); },
      [](Restart a) { return input_label("studio.action.restart", a.n); },
      [](ToggleMute a) { return input_label("studio.action.mute", a.n); },
      [](MasterMute) { return i18n::t("studio.action.master_mute"); },
      [](ClearDrawing) { return i18n::t("studio.action.clear_drawing"); },
  });
}

void json_read(json::Reader& r, Action& out) {
  ActionVariant action;
  action_description().read(r, action);
  out = std::visit([](auto a) { return Action(a); }, action);
}
void json_write(json::Writer& w, const Action& value) {
  action_description().write(w, value.visit([](auto a) { return ActionVariant(a); }));
}

std::vector<Action> Action::catalogue() {
  std::vector<Action> actions{Cut{},          Auto{},         FadeToBlack{},
                              ToggleRecord{}, ToggleStream{}, ToggleDazerAredid{},
                              MasterMute{},   ClearDrawing{}};
  actions.reserve(120);
  for (std::uint64_t n = 1; n <= 8; ++n) {
    actions.emplace_back(Preview{n});
    actions.emplace_back(QuickPlay{n});
  }
  for (std::uint64_t n = 1; n <= 8; ++n) {
    actions.emplace_back(OverlayOff{n});
    actions.emplace_back(Stinger{n});
  }
  for (std::uint64_t n = 1; n <= 8; ++n) {
    for (Action per_input : {Action(NextItem{n}), Action(PreviousItem{n}), Action(Play{n}), Action(Pause{n}),
                             Action(Restart{n}), Action(ToggleMute{n})})
      actions.push_back(per_input);
    for (std::uint64_t slot = 1; slot <= 4; ++slot) actions.emplace_back(OverlayToggle{slot, n});
  }
  return actions;
}

}  // namespace zelvan::studio
