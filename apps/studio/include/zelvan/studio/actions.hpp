#pragma once
// Scripted studio actions: the common currency of keyboard shortcuts, MIDI bindings, the
// per-input triggers and the remote control. The studio application carries them out.
//
// Numbers count from 1: an input number is the input's position in the engine's input list
// (its tile number), not its id, and 0 or a number past the end makes the action do nothing;
// slot and stinger numbers are 1-based, 0 counting as slot 1.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelvan/base/large_one_of.hpp"

namespace zelvan::studio {

struct ActionKinds {
  // Preview to program with a cut.
  struct Cut {
    friend bool operator==(Cut, Cut) = default;
  };
  // Preview to program with the transition kind and duration chosen in the studio.
  struct Auto {
    friend bool operator==(Auto, Auto) = default;
  };
  struct FadeToBlack {
    friend bool operator==(FadeToBlack, FadeToBlack) = default;
  };
  struct Preview {
    std::uint64_t n = 0;
    friend bool operator==(Preview, Preview) = default;
  };
  // Input n on air now with the chosen transition.
  struct QuickPlay {
    std::uint64_t n = 0;
    friend bool operator==(QuickPlay, QuickPlay) = default;
  };
  // Toggles input `input` on overlay slot `slot`.
  struct OverlayToggle {
    std::uint64_t slot = 0;
    std::uint64_t input = 0;
    friend bool operator==(OverlayToggle, OverlayToggle) = default;
  };
  struct OverlayOff {
    std::uint64_t slot = 0;
    friend bool operator==(OverlayOff, OverlayOff) = default;
  };
  struct Stinger {
    std::uint64_t n = 0;
    friend bool operator==(Stinger, Stinger) = default;
  };
  struct ToggleRecord {
    friend bool operator==(ToggleRecord, ToggleRecord) = default;
  };
  struct ToggleStream {
    friend bool operator==(ToggleStream, ToggleStream) = default;
  };
  // Starts or stops the separate recordings of the inputs marked `dazeraredid`.
  struct ToggleDazerAredid {
    friend bool operator==(ToggleDazerAredid, ToggleDazerAredid) = default;
  };
  struct NextItem {
    std::uint64_t n = 0;
    friend bool operator==(NextItem, NextItem) = default;
  };
  struct PreviousItem {
    std::uint64_t n = 0;
    friend bool operator==(PreviousItem, PreviousItem) = default;
  };
  struct Play {
    std::uint64_t n = 0;
    friend bool operator==(Play, Play) = default;
  };
  struct Pause {
    std::uint64_t n = 0;
    friend bool operator==(Pause, Pause) = default;
  };
  // Input n's media from the beginning.
  struct Restart {
    std::uint64_t n = 0;
    friend bool operator==(Restart, Restart) = default;
  };
  struct ToggleMute {
    std::uint64_t n = 0;
    friend bool operator==(ToggleMute, ToggleMute) = default;
  };
  struct MasterMute {
    friend bool operator==(MasterMute, MasterMute) = default;
  };
  // Clears the telestrator drawing.
  struct ClearDrawing {
    friend bool operator==(ClearDrawing, ClearDrawing) = default;
  };

};
// In their fixed order; the JSON form uses the names. The default is Cut.
struct Action
    : ActionKinds,
      LargeOneOf<ActionKinds::Cut, ActionKinds::Auto, ActionKinds::FadeToBlack, ActionKinds::Preview,
                 ActionKinds::QuickPlay, ActionKinds::OverlayToggle, ActionKinds::OverlayOff,
                 ActionKinds::Stinger, ActionKinds::ToggleRecord, ActionKinds::ToggleStream,
                 ActionKinds::ToggleDazerAredid, ActionKinds::NextItem, ActionKinds::PreviousItem,
                 ActionKinds::Play, ActionKinds::Pause, ActionKinds::Restart, ActionKinds::ToggleMute,
                 ActionKinds::MasterMute, ActionKinds::ClearDrawing> {
  // Copying, comparing and the rest are compiled once, in actions.cpp: actions sit in every
  // input's trigger lists and every binding.
  template <typename T>
  requires has<std::remove_cvref_t<T>> Action(T&& alternative) : LargeOneOf(std::forward<T>(alternative)) {}
  Action();
  Action(const Action&);
  Action(Action&&) noexcept;
  Action& operator=(const Action&);
  Action& operator=(Action&&) noexcept;
  ~Action();
  friend bool operator==(const Action& a, const Action& b);

  // The label in the current interface language, numbers shown as stored.
  std::string label() const;

  // The 120 actions offered for binding, in their fixed order: the eight without numbers,
  // preview and quick play of inputs 1–8, overlay off and stinger of slots 1–8, then per
  // input 1–8 its item, media, mute and overlay-slot 1–4 actions.
  static std::vector<Action> catalogue();
};

// Actions an input fires when it becomes program, stops being program, or its media ends.
struct Triggers {
  std::vector<Action> on_live;
  std::vector<Action> on_off;
  std::vector<Action> on_end;

  friend bool operator==(const Triggers&, const Triggers&) = default;
};

// Key presses or MIDI events, by name, bound to actions; the stored order is kept. Stored as
// an array of [name, action] pairs.
using Bindings = std::vector<std::pair<std::string, Action>>;

}  // namespace zelvan::studio
