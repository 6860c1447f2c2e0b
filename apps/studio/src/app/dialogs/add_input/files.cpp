#include "app/dialogs/add_input/files.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/add_input/update.hpp"
#include "app/ops/notify.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio {
namespace {

namespace fd = ui::file_dialog;
using K = media::SourceKind;
using M = Message;

constexpr std::uint32_t playlist_image_secs = 8;
// The title designer, as its files are offered.
constexpr std::string_view titles_product = "Zelvan (Titles)";

fd::Filter filter(std::string name, std::initializer_list<const char*> extensions) {
  fd::Filter f{std::move(name), {}};
  for (const char* extension : extensions) f.patterns.push_back(std::string("*.") + extension);
  return f;
}

fd::Filter media_filter() {
  return filter(i18n::t("studio.add.media"), {"mp4", "mov", "mkv", "webm", "avi", "m4v", "ts", "mxf", "flv", "mp3",
                                              "wav", "flac", "ogg", "m4a", "aac"});
}

fd::Filter image_filter() {
  return filter(i18n::t("studio.add.images"), {"png", "jpg", "jpeg", "webp", "bmp", "gif"});
}

}  // namespace

ui::Task<Message> handle(Studio&, const Message::PickFile&) {
  return fd::open_file<M>({.title = i18n::t("studio.add.choose_file"),
                           .filters = {media_filter()},
                           .kind = "media",
                           .home = fd::UserFolder::Videos},
                          [](std::optional<Path> path) {
                            return M(M::FilePicked{std::move(path), false});
                          });
}

ui::Task<Message> handle(Studio&, const Message::PickImage&) {
  return fd::open_file<M>({.title = i18n::t("studio.add.choose_file"),
                           .filters = {image_filter()},
                           .kind = "picture",
                           .home = fd::UserFolder::Pictures},
                          [](std::optional<Path> path) {
                            return M(M::FilePicked{std::move(path), true});
                          });
}

ui::Task<Message> handle(Studio&, const Message::PickPlaylist&) {
  const auto playlist = filter(i18n::t("studio.add.media"),
                               {"mp4", "mov", "mkv", "webm", "avi", "m4v", "png", "jpg", "jpeg", "webp", "bmp", "gif"});
  return fd::open_files<M>({.filters = {playlist}, .kind = "media", .home = fd::UserFolder::Videos},
                           [](fd::Paths paths) { return M(M::PlaylistPicked{std::move(paths)}); });
}

ui::Task<Message> handle(Studio&, const Message::PickPresentation&) {
  return fd::open_file<M>(
      {.filters = {filter(i18n::t("studio.input.presentation"), {"pptx", "ppt", "odp", "key", "pdf"})},
       .kind = "document"},
      [](std::optional<Path> path) { return M(M::PresentationPicked{std::move(path)}); });
}

ui::Task<Message> handle(Studio&, const Message::PickTemplate&) {
  return fd::open_file<M>({.filters = {filter(std::string(titles_product), {"zvtitle"})}, .kind = "template"},
                          [](std::optional<Path> path) { return M(M::TemplatePicked{std::move(path)}); });
}

ui::Task<Message> handle(Studio& s, const Message::FilePicked& m) {
  if (!m.path) return {};
  if (m.image) add(s, K::Image{*m.path});
  else add(s, K::File{*m.path, true});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::PlaylistPicked& m) {
  if (m.paths.empty()) return {};
  add(s, K::Playlist{m.paths, playlist_image_secs, true});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::PresentationPicked& m) {
  if (m.path) add(s, K::Presentation{*m.path});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::TemplatePicked& m) {
  if (!m.path) return {};
  // The reader opens regular files only, without blocking, up to a size cap.
  auto loaded = media::Template::load(*m.path);
  if (!loaded) {
    notify(s, loaded.error().to_string());
    return {};
  }
  const auto defaults = loaded->default_values();
  add(s, K::Template{*m.path, {defaults.begin(), defaults.end()}});
  return {};
}

}  // namespace zelvan::studio
