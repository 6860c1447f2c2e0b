#pragma once
// After a handler changed the title (its template, its values or whether it is on air): the
// preview is drawn again where it may look different, and the title on air is published.
namespace zelvan::titles {

struct App;

void show_title(App& app);

}  // namespace zelvan::titles
