#include "data/update.hpp"

#include "dialogs.hpp"

namespace zelvan::titles {

Task handle(App&, const msg::OpenDataFile&) { return dialogs::open_data_file(); }

}  // namespace zelvan::titles
