#include "zelvan/ui/reconciler.hpp"

#include <QEvent>
#include <algorithm>
#include <QWidget>
#include <cmath>

#include "control_widgets.hpp"
#include "layout.hpp"
#include "widgets/box_widget.hpp"
#include "widgets/button_widget.hpp"
#include "widgets/rule_widget.hpp"
#include "widgets/scrollable_widget.hpp"
#include "widgets/text_editor_widget.hpp"
#include "widgets/text_input_widget.hpp"
#include "widgets/text_widget.hpp"

namespace zelvan::ui {
namespace {

using detail::Kind;

ContainerStyle container_look(const detail::ContainerNode& n, const Theme& theme) {
  return n.style ? n.style(theme) : ContainerStyle{};
}

ButtonWidget::Looks button_looks(const detail::ButtonNode& n, const Theme& theme) {
  ButtonWidget::Looks looks;
  for (auto status : {ButtonStatus::Active, ButtonStatus::Hovered, ButtonStatus::Pressed,
                      ButtonStatus::Disabled})
    looks[std::size_t(status)] =
        n.style ? n.style(theme, status) : button_style::primary(theme, status);
  return looks;
}

bool lengths_differ(const detail::Node& a, const detail::Node& b) {
  return a.width != b.width || a.height != b.height;
}

// Rounds a layout rectangle to whole pixels by its edges, so neighbours never overlap or
// leave gaps.
QRect snapped(float x, float y, float w, float h, float origin_x, float origin_y) {
  auto r = [](float v) { return int(std::lround(v)); };
  int left = r(x) - r(origin_x), top = r(y) - r(origin_y);
  return QRect(left, top, r(x + w) - r(x), r(y + h) - r(y));
}

}  // namespace

struct Reconciler::Impl final : WidgetContext, QObject {
  Impl(QWidget* root_widget, Sink s, const Theme& t, float text_size)
      : root(root_widget), sink(std::move(s)), theme_(t), text_size(text_size) {
    root->installEventFilter(this);
  }
  ~Impl() override {
    root->removeEventFilter(this);
    if (mounted) unmount(mounted, false);
  }

  // ---- WidgetContext
  const Theme& theme() const override { return theme_; }
  float default_text_size() const override { return text_size; }
  void send(const Mounted& from, const AnyMessage& message) override {
    AnyMessage m = message;
    for (const Mounted* p = from.parent; p; p = p->parent)
      if (p->node->kind == Kind::Map) m = as<detail::MapNode>(*p->node).mapper(std::move(m));
    sink(std::move(m));
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == root && e->type() == QEvent::Resize && mounted) relayout();
    return false;
  }

  // ---- Reconciling

  void update(detail::NodePtr next) {
    detail::NodePtr previous = std::move(tree);  // kept alive until the records point at `tree`
    tree = std::move(next);
    if (!mounted) {
      mounted = mount(*tree, nullptr, root);
      layout_dirty = true;
    } else {
      reconcile(mounted, *tree, nullptr, root, nullptr);
    }
    for (Mounted* owner : restack) fix_stacking(owner);
    restack.clear();
    if (layout_dirty) relayout();
  }

  static bool needs_widget(const detail::Node& n, const Theme& theme) {
    switch (n.kind) {
      case Kind::Text:
      case Kind::Button:
      case Kind::Scrollable:
      case Kind::Rule:
      case Kind::TextInput:
      case Kind::TextEditor:
      case Kind::Checkbox:
      case Kind::Toggler:
      case Kind::Slider:
      case Kind::PickList:
      case Kind::ProgressBar:
      case Kind::Tooltip:
      case Kind::MouseArea:
      case Kind::Image:
      case Kind::Canvas: return true;
      case Kind::Container: {
        const auto& c = as<detail::ContainerNode>(n);
        return c.clip || c.opaque || container_look(c, theme) != ContainerStyle{};
      }
      default: return false;
    }
  }

  // Whether the record can show `n` by updating, rather than being made anew.
  bool compatible(const Mounted& m, const detail::Node& n) const {
    return m.node->kind == n.kind && m.node->id == n.id &&
           (m.widget != nullptr) == needs_widget(n, theme_) &&
           (n.kind != Kind::Scrollable ||
            as<detail::ScrollableNode>(*m.node).direction == as<detail::ScrollableNode>(n).direction);
  }

  ElementWidget* make_widget(Mounted& m, QWidget* host) {
    const detail::Node& n = *m.node;
    switch (n.kind) {
      case Kind::Text: return new TextWidget(host, m, *this);
      case Kind::Button: {
        auto* w = new ButtonWidget(host, m, *this);
        w->set_looks(button_looks(as<detail::ButtonNode>(n), theme_));
        w->set_enabled(bool(as<detail::ButtonNode>(n).on_press));
        return w;
      }
      case Kind::Scrollable: return new ScrollableWidget(host, m, *this);
      case Kind::Rule: return new RuleWidget(host, m, *this);
      case Kind::TextInput: {
        const auto& t = as<detail::TextInputNode>(n);
        auto* w = new TextInputWidget(host, m, *this);
        w->set_look(t.size > 0 ? t.size : text_size, t.padding);
        w->set_placeholder(t.placeholder);
        w->set_secure(t.secure);
        w->set_value(t.value);
        return w;
      }
      case Kind::TextEditor: {
        const auto& t = as<detail::TextEditorNode>(n);
        auto* w = new TextEditorWidget(host, m, *this);
        w->set_look(t.size > 0 ? t.size : text_size, t.padding);
        w->set_placeholder(t.placeholder);
        w->set_editable(bool(t.on_input));
        w->set_value(t.value);
        return w;
      }
      case Kind::Container: {
        const auto& c = as<detail::ContainerNode>(n);
        auto* w = new BoxWidget(host, m, *this);
        w->set_style(container_look(c, theme_));
        w->set_opaque(c.opaque);
        return w;
      }
      default: return make_control(m, host, *this);
    }
  }

  std::unique_ptr<Mounted> mount(const detail::Node& n, Mounted* parent, QWidget* host) {
    auto m = std::make_unique<Mounted>();
    m->node = &n;
    m->parent = parent;
    if (needs_widget(n, theme_)) {
      m->widget = make_widget(*m, host);
      m->widget->show();
      ++stats.created;
    }
    QWidget* inner = m->widget ? m->widget->content_host() : host;
    for (const auto& child : n.children) m->children.push_back(mount(*child, m.get(), inner));
    return m;
  }

  // Deletes the widgets of a record's subtree. Widgets below a deleted widget go with it.
  void unmount(std::unique_ptr<Mounted>& m, bool parent_widget_gone) {
    bool gone = parent_widget_gone;
    if (m->widget) {
      ++stats.destroyed;
      if (!gone) delete m->widget;
      gone = true;
    }
    for (auto& c : m->children) unmount(c, gone);
    m.reset();
  }

  void reconcile(std::unique_ptr<Mounted>& slot, const detail::Node& n, Mounted* parent,
                 QWidget* host, Mounted* owner) {
    if (!compatible(*slot, n)) {
      unmount(slot, false);
      slot = mount(n, parent, host);
      layout_dirty = true;
      mark_restack(owner);
      return;
    }
    Mounted& m = *slot;
    apply_changes(m, *m.node, n);
    m.node = &n;
    if (m.widget)
      reconcile_children(m, n, m.widget->content_host(), &m);
    else
      reconcile_children(m, n, host, owner);
  }

  void reconcile_children(Mounted& m, const detail::Node& n, QWidget* host, Mounted* owner) {
    auto& old = m.children;
    const auto& next = n.children;
    bool keyed = std::any_of(next.begin(), next.end(), [](auto& c) { return !c->id.empty(); }) ||
                 std::any_of(old.begin(), old.end(), [](auto& c) { return !c->node->id.empty(); });
    if (!keyed) {
      std::size_t common = std::min(old.size(), next.size());
      for (std::size_t i = 0; i < common; ++i) reconcile(old[i], *next[i], &m, host, owner);
      if (old.size() != next.size()) {
        layout_dirty = true;
        for (std::size_t i = common; i < old.size(); ++i) unmount(old[i], false);
        old.resize(common);
        for (std::size_t i = common; i < next.size(); ++i) old.push_back(mount(*next[i], &m, host));
        if (next.size() > common) mark_restack(owner);
      }
      return;
    }
    // Children with ids keep their records wherever they move among their siblings; the
    // others are matched by position.
    std::vector<std::unique_ptr<Mounted>> taken(std::move(old));
    old.clear();
    bool moved = taken.size() != next.size();
    for (std::size_t i = 0; i < next.size(); ++i) {
      const detail::Node& child = *next[i];
      std::unique_ptr<Mounted>* match = nullptr;
      if (!child.id.empty()) {
        for (auto& t : taken)
          if (t && t->node->id == child.id) match = &t;
      } else if (i < taken.size() && taken[i] && taken[i]->node->id.empty()) {
        match = &taken[i];
      }
      if (match) {
        moved = moved || match != &taken[i];
        old.push_back(std::move(*match));
        reconcile(old.back(), child, &m, host, owner);
      } else {
        moved = true;
        old.push_back(mount(child, &m, host));
      }
    }
    for (auto& t : taken)
      if (t) unmount(t, false);
    if (moved) {
      layout_dirty = true;
      mark_restack(owner);
    }
  }

  void touched() { ++stats.setter_calls; }

  void mark_restack(Mounted* owner) {
    if (std::find(restack.begin(), restack.end(), owner) == restack.end()) restack.push_back(owner);
  }

  // What changes alike in the one-line and the multi-line text field: value, placeholder, look.
  template <class FieldWidget>
  void apply_text_field_changes(FieldWidget& w, const detail::TextFieldNode& was,
                                const detail::TextFieldNode& now, bool keep_typing = false) {
    if (was.value != now.value && !keep_typing) w.set_value(now.value), touched();
    if (was.placeholder != now.placeholder) w.set_placeholder(now.placeholder), touched();
    if (was.size != now.size || was.padding != now.padding) {
      w.set_look(now.size > 0 ? now.size : text_size, now.padding);
      touched();
      layout_dirty = true;
    }
  }

  void apply_changes(Mounted& m, const detail::Node& was, const detail::Node& now) {
    if (lengths_differ(was, now)) layout_dirty = true;
    switch (now.kind) {
      case Kind::Row:
      case Kind::Column: {
        const auto &a = as<detail::FlexNode>(was), &b = as<detail::FlexNode>(now);
        if (a.spacing != b.spacing || a.padding != b.padding || a.align != b.align) layout_dirty = true;
        break;
      }
      case Kind::Container: {
        const auto &a = as<detail::ContainerNode>(was), &b = as<detail::ContainerNode>(now);
        if (a.padding != b.padding || a.max_width != b.max_width || a.max_height != b.max_height ||
            a.align_x != b.align_x || a.align_y != b.align_y)
          layout_dirty = true;
        if (auto* w = static_cast<BoxWidget*>(m.widget)) {
          ContainerStyle look = container_look(b, theme_);
          if (look != w->style()) w->set_style(look), touched();
          if (b.opaque != w->opaque()) w->set_opaque(b.opaque), touched();
        }
        break;
      }
      case Kind::Text: {
        const auto &a = as<detail::TextNode>(was), &b = as<detail::TextNode>(now);
        bool size_changes = a.content != b.content || a.size != b.size ||
                            a.wrapping != b.wrapping || a.font != b.font;
        if (size_changes) {
          m.text.valid = false;
          layout_dirty = true;
        }
        if (size_changes || a.color != b.color || a.align_x != b.align_x || a.align_y != b.align_y)
          m.widget->update(), touched();
        break;
      }
      case Kind::Button: {
        const auto &a = as<detail::ButtonNode>(was), &b = as<detail::ButtonNode>(now);
        if (a.padding != b.padding) layout_dirty = true;
        auto* w = static_cast<ButtonWidget*>(m.widget);
        auto looks = button_looks(b, theme_);
        if (looks != w->looks()) w->set_looks(looks), touched();
        if (bool(b.on_press) != w->enabled()) w->set_enabled(bool(b.on_press)), touched();
        break;
      }
      case Kind::Scrollable: {
        const auto &a = as<detail::ScrollableNode>(was), &b = as<detail::ScrollableNode>(now);
        if (a.bar != b.bar) layout_dirty = true, m.widget->update(), touched();
        break;
      }
      case Kind::Rule: {
        const auto &a = as<detail::RuleNode>(was), &b = as<detail::RuleNode>(now);
        if (a.horizontal != b.horizontal || a.thickness != b.thickness)
          layout_dirty = true, m.widget->update(), touched();
        break;
      }
      case Kind::TextInput: {
        const auto &a = as<detail::TextInputNode>(was), &b = as<detail::TextInputNode>(now);
        auto* w = static_cast<TextInputWidget*>(m.widget);
        apply_text_field_changes(*w, a, b, a.value != b.value && w->keeps_typing(b));
        if (a.secure != b.secure) w->set_secure(b.secure), touched();
        break;
      }
      case Kind::TextEditor: {
        const auto &a = as<detail::TextEditorNode>(was), &b = as<detail::TextEditorNode>(now);
        auto* w = static_cast<TextEditorWidget*>(m.widget);
        apply_text_field_changes(*w, a, b);
        if (bool(a.on_input) != bool(b.on_input)) w->set_editable(bool(b.on_input)), touched();
        break;
      }
      default:
        if (update_control(m, was, now, stats.setter_calls)) layout_dirty = true;
        break;
    }
  }

  // Keeps the widgets of a host in element order, so later elements (upper stack layers)
  // are drawn over earlier ones and take the pointer first.
  void fix_stacking(Mounted* owner) {
    std::vector<QWidget*> wanted;
    if (owner) {
      for (auto& c : owner->children) collect_widgets(*c, wanted);
    } else if (mounted) {
      collect_widgets(*mounted, wanted);
    }
    QWidget* host = owner ? owner->widget->content_host() : root;
    std::vector<QWidget*> actual;
    for (QObject* o : host->children())
      if (auto* w = dynamic_cast<ElementWidget*>(o)) actual.push_back(w);
    if (actual == wanted) return;
    for (QWidget* w : wanted) w->raise(), touched();
  }

  static void collect_widgets(Mounted& m, std::vector<QWidget*>& out) {
    if (m.widget) {
      out.push_back(m.widget);
      return;
    }
    for (auto& c : m.children) collect_widgets(*c, out);
  }

  // ---- Layout

  void relayout() {
    layout_dirty = false;
    if (!mounted) return;
    ++stats.layouts;
    Limits limits;
    limits.max_width = float(root->width());
    limits.max_height = float(root->height());
    lay_out(*mounted, limits, text_size);
    mounted->x = mounted->y = 0;
    place_widgets(*mounted, 0, 0, 0, 0);
  }

  // Moves each widget to its layout rectangle. (x, y): where the parent element lies in the
  // current layout space; (host_x, host_y): where the widget's Qt parent lies in it.
  void place_widgets(Mounted& m, float x, float y, float host_x, float host_y) {
    float ax = x + m.x, ay = y + m.y;
    if (m.widget) {
      QRect g = snapped(ax, ay, m.width, m.height, host_x, host_y);
      if (m.widget->geometry() != g) m.widget->setGeometry(g), touched();
      host_x = ax;
      host_y = ay;
      if (m.node->kind == Kind::Scrollable) {
        auto* s = static_cast<ScrollableWidget*>(m.widget);
        QSize content(int(std::lround(m.content_width)), int(std::lround(m.content_height)));
        if (s->content_host()->size() != content) touched();
        s->set_content_size(content);
        ax = ay = host_x = host_y = 0;  // the content has a space of its own
      }
    }
    for (auto& c : m.children) place_widgets(*c, ax, ay, host_x, host_y);
  }

  // ---- Lookup

  const Mounted* find(const Mounted& m, std::string_view id) const {
    if (m.node->id == id) return &m;
    for (auto& c : m.children)
      if (auto* f = find(*c, id)) return f;
    return nullptr;
  }

  QWidget* root;
  Sink sink;
  Theme theme_;
  float text_size;
  detail::NodePtr tree;
  std::unique_ptr<Mounted> mounted;
  ReconcileStats stats;
  bool layout_dirty = false;
  std::vector<Mounted*> restack;  // owners of hosts whose widgets may be out of order
};

Reconciler::Reconciler(QWidget* root, Sink sink, const Theme& theme, float default_text_size)
    : impl_(std::make_unique<Impl>(root, std::move(sink), theme, default_text_size)) {}
Reconciler::~Reconciler() = default;

void Reconciler::update(detail::NodePtr tree) { impl_->update(std::move(tree)); }
void Reconciler::relayout() { impl_->relayout(); }
const ReconcileStats& Reconciler::stats() const { return impl_->stats; }
void Reconciler::reset_stats() { impl_->stats = {}; }

QWidget* Reconciler::widget_by_id(std::string_view id) const {
  const Mounted* m = impl_->mounted ? impl_->find(*impl_->mounted, id) : nullptr;
  if (!m || !m->widget) return nullptr;
  if (auto* input = dynamic_cast<TextInputWidget*>(m->widget)) return input->line_edit();
  if (auto* editor = dynamic_cast<TextEditorWidget*>(m->widget)) return editor->editor();
  return m->widget;
}

bool Reconciler::focus(std::string_view id) {
  QWidget* w = widget_by_id(id);
  if (!w || w->focusPolicy() == Qt::NoFocus) return false;
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace zelvan::ui
