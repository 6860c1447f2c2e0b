#include "dialogs.hpp"

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::dialogs {
namespace {

namespace fd = ui::file_dialog;
using Answer = std::optional<std::filesystem::path>;

constexpr std::string_view template_extension = "zvtitle";

// The filter label is the same in every language.
fd::Filter templates() { return {"Zelvan (Títulos)", {"*.zvtitle"}}; }
fd::Filter images() {
  return {i18n::t("titles.images"), {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.gif", "*.bmp"}};
}

}  // namespace

Task open_template() {
  return fd::open_file<Message>({.filters = {templates()}, .kind = "template"},
                                [](Answer p) { return Message::Opened{std::move(p)}; });
}

Task save_template(const std::string& name) {
  return fd::save_file<Message>(
      {.name = name + "." + std::string(template_extension), .filters = {templates()}, .kind = "template"},
      [](Answer p) { return Message::SaveTo{std::move(p)}; });
}

Task export_png(const std::string& name) {
  return fd::save_file<Message>({.name = name + ".png",
                                 .filters = {{"PNG", {"*.png"}}},
                                 .kind = "export",
                                 .home = fd::UserFolder::Pictures},
                                [](Answer p) { return Message::ExportPngTo{std::move(p)}; });
}

Task export_sequence() {
  return fd::pick_folder<Message>(
      {.title = i18n::t("titles.export_sequence"), .kind = "export", .home = fd::UserFolder::Pictures},
      [](Answer p) { return Message::ExportSequenceTo{std::move(p)}; });
}

Task pick_image() {
  return fd::open_file<Message>({.filters = {images()}, .kind = "picture", .home = fd::UserFolder::Pictures},
                                [](Answer p) { return Message::ImagePicked{std::move(p)}; });
}

Task pick_image_value(std::string field) {
  return fd::open_file<Message>({.filters = {images()}, .kind = "picture", .home = fd::UserFolder::Pictures},
                                [field = std::move(field)](Answer p) {
                                  return Message::ImageValuePicked{field, std::move(p)};
                                });
}

Task choose_library_folder(std::filesystem::path start) {
  return fd::pick_folder<Message>({.folder = std::move(start)},
                                  [](Answer p) { return Message::LibraryFolderChosen{std::move(p)}; });
}

Task open_data_file() {
  return fd::open_file<Message>(
      {.filters = {{"CSV / JSON", {"*.csv", "*.tsv", "*.txt", "*.json"}}}, .kind = "data"},
      [](Answer p) { return Message::DataFilePicked{std::move(p)}; });
}

}  // namespace zelvan::titles::dialogs
