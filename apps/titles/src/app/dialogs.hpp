#pragma once
// The file dialogs of zelvan-titles, each a task whose answer (a path, or none when cancelled)
// comes back as one message.
#include <filesystem>
#include <string>

#include "app.hpp"

namespace zelvan::titles::dialogs {

Task open_template();                                     // Opened
Task save_template(const std::string& name);              // SaveTo
Task export_png(const std::string& name);                 // ExportPngTo
Task export_sequence();                                   // ExportSequenceTo
Task pick_image();                                        // ImagePicked
Task pick_image_value(std::string field);                 // ImageValuePicked
Task choose_library_folder(std::filesystem::path start);  // LibraryFolderChosen
Task open_data_file();                                    // DataFilePicked

}  // namespace zelvan::titles::dialogs
