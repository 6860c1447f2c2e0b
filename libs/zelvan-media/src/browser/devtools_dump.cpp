/*
 * Serialises a JSON value to compact text, without indentation or line breaks.
 */
#include "browser/devtools.hpp"

namespace zelvan::media::browser {

std::string dump_json(const nlohmann::json& value) { return value.dump(); }

}  // namespace zelvan::media::browser
