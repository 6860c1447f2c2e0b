#pragma once
// Turns successive element trees into one set of Qt widgets under a root widget. Each element
// position (or element id among its siblings) keeps its widget for as long as an element of the
// same kind stands there; a widget is touched only where its element changed since the last
// tree. The runtime owns one reconciler per window; tests and benchmarks use it directly.
//
// Thread contract: interface thread only. Every member, and the sink it calls, runs on the
// thread that owns the root widget.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "zelvan/ui/element.hpp"
#include "zelvan/ui/theme.hpp"

class QWidget;

namespace zelvan::ui {

// Counts of what the reconciler did to widgets, for tests and benchmarks.
struct ReconcileStats {
  std::size_t created = 0;       // widgets made
  std::size_t destroyed = 0;     // widgets deleted
  std::size_t setter_calls = 0;  // property and geometry changes made on existing widgets
  std::size_t layouts = 0;       // layout passes run
};

class Reconciler {
 public:
  // Receives each message a widget sends, already mapped to the program's type.
  using Sink = std::function<void(AnyMessage)>;

  // `root` is the widget the tree fills; it stays owned by the caller and must outlive this.
  Reconciler(QWidget* root, Sink sink, const Theme& theme = zelvan_theme(),
             float default_text_size = 16);
  ~Reconciler();
  Reconciler(const Reconciler&) = delete;
  Reconciler& operator=(const Reconciler&) = delete;

  void update(detail::NodePtr tree);
  template <class M>
  void update(Element<M> element) {
    update(std::move(element).take());
  }
  // Lays the current tree out again for the root's present size (done by itself when the
  // root is resized).
  void relayout();

  const ReconcileStats& stats() const;
  void reset_stats();

  // The widget made for the element with this id, if any.
  QWidget* widget_by_id(std::string_view id) const;
  // Gives the keyboard focus to the element with this id; false when none can take it.
  bool focus(std::string_view id);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::ui
