#pragma once
// Closing the window: without unsaved changes the program ends; with them it asks first whether
// to save them, end without them, or stay.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::CloseRequested& m);
// Save: the program ends once the template is written (files/update.cpp), and stays when the
// save is cancelled or fails. Discard: it ends now. Cancel: the question goes.
Task handle(App& app, const Message::CloseAnswer& m);

}  // namespace zelvan::titles
