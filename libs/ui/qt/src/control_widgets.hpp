#pragma once
// What the reconciler and the layout need to know of the widgets of the controls, tooltips,
// mouse areas, images and canvases: how to make one, bring it up to date and measure it.
#include "layout.hpp"
#include "widgets/canvas_widget.hpp"
#include "widgets/image_widget.hpp"
#include "widgets/mouse_area_widget.hpp"
#include "widgets/pick_list_widget.hpp"
#include "widgets/progress_bar_widget.hpp"
#include "widgets/slider_widget.hpp"
#include "widgets/switch_widget.hpp"
#include "widgets/tooltip_widget.hpp"

namespace zelvan::ui {

// The widget for a control element; null for kinds it does not make.
ElementWidget* make_control(Mounted& m, QWidget* host, WidgetContext& context);

// Brings the widget of a control from showing `was` to showing `now`. Returns whether the
// control's size may have changed; adds the changes it made to the widget to `touched`.
bool update_control(Mounted& m, const detail::Node& was, const detail::Node& now,
                    std::size_t& touched);

// The size a leaf control asks for, before its lengths are applied.
LayoutSize control_size(const detail::Node& n, float default_text_size);

}  // namespace zelvan::ui
