#include "app/windows.hpp"

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/element.hpp"

namespace zelvan::studio {

// The main window until its views land: the product name and nothing else.
ui::Element<Message> view(const Studio&, ui::WindowId) { return ui::text(i18n::t("studio.product")); }

std::string title(const Studio&, ui::WindowId) { return "Zelvan (" + i18n::t("studio.product") + ")"; }

}  // namespace zelvan::studio
