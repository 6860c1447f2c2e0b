#include "app/projects/saved.hpp"

namespace zelvan::studio {
namespace {

// The text the show's file would hold; compared as text, so any setting a file keeps counts.
std::string show_text(const Studio& s) {
  auto text = show_of(s).text();
  return text ? std::move(*text) : std::string{};
}

}  // namespace

Project show_of(const Studio& s) {
  Project project;
  project.video = s.settings.video;
  project.inputs = s.engine->input_configs();
  project.stingers = s.settings.stingers;
  return project;
}

void mark_show_saved(Studio& s) { s.saved_show = show_text(s); }

// A show that cannot be written out as text cannot be compared: closing then asks.
bool show_unsaved(const Studio& s) {
  const std::string text = show_text(s);
  return text.empty() || text != s.saved_show;
}

}  // namespace zelvan::studio
