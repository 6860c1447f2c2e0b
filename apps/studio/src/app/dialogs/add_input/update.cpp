#include "app/dialogs/add_input/update.hpp"

#include <utility>

#include "app/dialogs/title_form.hpp"
#include "app/ops/refresh.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/device_names.hpp"

namespace zelvan::studio {
namespace {

using K = media::SourceKind;

constexpr std::array<std::uint8_t, 4> mix_color{0, 0, 0, 255};

Dialog::AddInput* add_dialog(Studio& s) { return s.dialog ? s.dialog->get_if<Dialog::AddInput>() : nullptr; }

// The address the kind's step starts with.
std::string preset_url(AddKind kind) {
  switch (kind) {
    case AddKind::DataTitle: return "http://127.0.0.1:8088/api/current";
    case AddKind::TemplateLive: return "http://127.0.0.1:8089/api/title/current";
    case AddKind::Browser: return "https://";
    case AddKind::Camera:
    case AddKind::Microphone:
    case AddKind::Stream:
    case AddKind::Color:
    case AddKind::Title: break;
  }
  return {};
}

std::string_view device_class(AddKind kind) {
  switch (kind) {
    case AddKind::Camera: return "Video/Source";
    case AddKind::Microphone: return "Audio/Source";
    case AddKind::Stream:
    case AddKind::Color:
    case AddKind::Title:
    case AddKind::DataTitle:
    case AddKind::TemplateLive:
    case AddKind::Browser: break;
  }
  return {};
}

// Adds what `make` builds from the dialog's trimmed address, unless it is blank.
template <class Make>
ui::Task<Message> add_from_url(Studio& s, Make make) {
  auto* dialog = add_dialog(s);
  if (!dialog) return {};
  std::string url(trim(dialog->url));
  if (url.empty()) return {};
  add(s, make(std::move(url), *dialog));
  return {};
}

}  // namespace

void add(Studio& s, media::SourceKind kind) {
  InputConfig config;
  config.name = kind.default_name([](std::string_view key) { return i18n::t(key); });
  config.audio_follows_video = !sound_only(kind);
  config.kind = std::move(kind);
  s.engine->add_input(std::move(config));
  s.dialog.reset();
}

ui::Task<Message> handle(Studio& s, const Message::OpenAddInput&) {
  s.dialog = Dialog::AddInput{};
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddKindChosen& m) {
  auto* dialog = add_dialog(s);
  if (!dialog) return {};
  dialog->kind = m.kind;
  dialog->url = preset_url(m.kind);
  dialog->devices.clear();
  const auto wanted = device_class(m.kind);
  if (!wanted.empty()) dialog->devices = media::devices::list(wanted);
  dialog->devices_ready = media::devices::ready();
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddDevice& m) {
  const auto* dialog = add_dialog(s);
  if (dialog && dialog->kind == AddKind::Camera) {
    add(s, K::Camera{m.name, media::devices::matching_microphone(m.name)});
  } else {
    add(s, K::Microphone{m.name});
  }
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddUrlChanged& m) {
  if (auto* dialog = add_dialog(s)) dialog->url = m.text;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddTransparent& m) {
  if (auto* dialog = add_dialog(s)) dialog->transparent = m.on;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddStream&) {
  return add_from_url(s, [](std::string url, const Dialog::AddInput&) -> K { return K::Stream{std::move(url)}; });
}

ui::Task<Message> handle(Studio& s, const Message::AddDataTitle&) {
  return add_from_url(s, [](std::string url, const Dialog::AddInput&) -> K {
    return K::DataTitle{std::move(url), media::TitleLayout::LowerThird};
  });
}

ui::Task<Message> handle(Studio& s, const Message::AddTemplateLive&) {
  return add_from_url(s, [](std::string url, const Dialog::AddInput&) -> K { return K::TemplateLive{std::move(url)}; });
}

ui::Task<Message> handle(Studio& s, const Message::AddBrowser&) {
  return add_from_url(
      s, [](std::string url, const Dialog::AddInput& d) -> K { return K::Browser{std::move(url), d.transparent}; });
}

ui::Task<Message> handle(Studio& s, const Message::AddColor& m) {
  add(s, K::Color{m.rgba});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddTestPattern&) {
  add(s, K::TestPattern{});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddScreen&) {
  add(s, K::Screen{});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddSystemAudio&) {
  add(s, K::SystemAudio{});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddMix&) {
  InputConfig config;
  config.name = i18n::t("studio.input.mix");
  config.kind = K::Color{mix_color};
  config.submix = SubMix{};
  const std::uint64_t id = s.engine->add_input(std::move(config));
  // The edit dialog opens only on an input the state already lists.
  refresh(s);
  return update(s, Message::Edit{id});
}

ui::Task<Message> handle(Studio& s, const Message::AddTitleChanged& m) {
  if (auto* dialog = add_dialog(s)) dialogs::apply_title(dialog->title, m.field);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::AddTitle&) {
  if (const auto* dialog = add_dialog(s)) add(s, dialog->title);
  return {};
}

}  // namespace zelvan::studio
