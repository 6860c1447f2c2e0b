#include "layers/update.hpp"

#include "dialogs.hpp"

namespace zelvan::titles {

// Both answer with ImagePicked: what the picked file does depends on the selection then.
Task handle(App&, const msg::AddImage&) { return dialogs::pick_image(); }

Task handle(App&, const msg::ChangeImage&) { return dialogs::pick_image(); }

}  // namespace zelvan::titles
