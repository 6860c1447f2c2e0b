#pragma once
// Adding and changing the layers of the template.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::AddImage& m);
Task handle(App& app, const msg::ChangeImage& m);

}  // namespace zelvan::titles
