#include "control_widgets.hpp"

#include <algorithm>

#include "text.hpp"
#include "widgets/control_metrics.hpp"

namespace zelvan::ui {

using detail::Kind;

ElementWidget* make_control(Mounted& m, QWidget* host, WidgetContext& context) {
  switch (m.node->kind) {
    case Kind::Checkbox:
    case Kind::Toggler: return new SwitchWidget(host, m, context);
    case Kind::Slider: return new SliderWidget(host, m, context);
    case Kind::PickList: return new PickListWidget(host, m, context);
    case Kind::ProgressBar: return new ProgressBarWidget(host, m, context);
    case Kind::Tooltip: return new TooltipWidget(host, m, context);
    case Kind::MouseArea: return new MouseAreaWidget(host, m, context);
    case Kind::Image: {
      auto* w = new ImageWidget(host, m, context);
      w->show_image(as<detail::ImageNode>(*m.node).handle);
      return w;
    }
    case Kind::Canvas: return new CanvasWidget(host, m, context);
    default: return nullptr;
  }
}

bool update_control(Mounted& m, const detail::Node& was, const detail::Node& now,
                    std::size_t& touched) {
  auto repaint_if = [&](bool changed) {
    if (changed) m.widget->update(), ++touched;
  };
  switch (now.kind) {
    case Kind::Checkbox:
    case Kind::Toggler: {
      const auto &a = as<detail::SwitchNode>(was), &b = as<detail::SwitchNode>(now);
      bool size = a.label != b.label || a.mark_size != b.mark_size ||
                  a.text_size != b.text_size || a.spacing != b.spacing;
      repaint_if(size || a.checked != b.checked || bool(a.on_toggle) != bool(b.on_toggle));
      return size;
    }
    case Kind::Slider: {
      const auto &a = as<detail::SliderNode>(was), &b = as<detail::SliderNode>(now);
      repaint_if(a.value != b.value || a.min != b.min || a.max != b.max || a.vertical != b.vertical);
      return false;
    }
    case Kind::PickList: {
      const auto &a = as<detail::PickListNode>(was), &b = as<detail::PickListNode>(now);
      bool size = a.labels != b.labels || a.placeholder != b.placeholder ||
                  a.text_size != b.text_size || a.padding != b.padding;
      repaint_if(size || a.selected != b.selected);
      return size;
    }
    case Kind::ProgressBar: {
      const auto &a = as<detail::ProgressBarNode>(was), &b = as<detail::ProgressBarNode>(now);
      repaint_if(a.value != b.value || a.min != b.min || a.max != b.max || a.vertical != b.vertical);
      return false;
    }
    case Kind::Tooltip: {
      const auto &a = as<detail::TooltipNode>(was), &b = as<detail::TooltipNode>(now);
      if (a.tip != b.tip || a.position != b.position || a.gap != b.gap ||
          a.text_size != b.text_size || a.padding != b.padding || bool(a.style) != bool(b.style)) {
        static_cast<TooltipWidget*>(m.widget)->refresh();
        ++touched;
      }
      return false;
    }
    case Kind::Image: {
      const auto &a = as<detail::ImageNode>(was), &b = as<detail::ImageNode>(now);
      auto* w = static_cast<ImageWidget*>(m.widget);
      if (w->show_image(b.handle)) ++touched;
      repaint_if(a.fit != b.fit);
      auto dims = [](const Picture& p) { return std::pair(p.width, p.height); };
      return a.fit != b.fit || dims(a.handle.picture()) != dims(b.handle.picture());
    }
    case Kind::Canvas:
      // The program is a new value in every view: what it draws may differ each time.
      repaint_if(true);
      return false;
    default: return false;
  }
}

LayoutSize control_size(const detail::Node& n, float default_text_size) {
  switch (n.kind) {
    case Kind::Checkbox:
    case Kind::Toggler: {
      const auto& s = as<detail::SwitchNode>(n);
      float pixels = text_pixels(s.text_size, default_text_size);
      float width = mark_width(s), height = mark_size(s);
      if (!s.label.empty()) {
        TextBox box = measure_text(QString::fromStdString(s.label), pixels, Wrapping::None, unbounded);
        width += s.spacing + box.width;
        height = std::max(height, box.height);
      }
      return {width, height};
    }
    case Kind::PickList: {
      const auto& p = as<detail::PickListNode>(n);
      float pixels = text_pixels(p.text_size, default_text_size);
      float widest = 0;
      auto widen = [&](const std::string& s) {
        widest = std::max(
            widest, measure_text(QString::fromStdString(s), pixels, Wrapping::None, unbounded).width);
      };
      for (const auto& label : p.labels) widen(label);
      widen(p.placeholder);
      if (p.selected) widen(*p.selected);
      // Room for the arrow at the end: as wide as the text is high.
      return {widest + pixels + p.padding.horizontal(), pixels * line_height_ratio + p.padding.vertical()};
    }
    case Kind::Slider: {
      const auto& s = as<detail::SliderNode>(n);
      return s.vertical ? LayoutSize{22, 0} : LayoutSize{0, 22};
    }
    default: return {};
  }
}

}  // namespace zelvan::ui
