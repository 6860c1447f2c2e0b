// The General tab: the name, the block of the input's kind, the mix sources, the overlay
// position and the own-recording switch.
#include <array>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "app/dialogs/edit_input/tabs/tabs.hpp"
#include "app/dialogs/title_form.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using E = EditField;
using K = media::SourceKind;

struct PositionChoice {
  OverlayPosition position;
  const char* key;
};
constexpr std::array<PositionChoice, 5> positions{{{OverlayPosition::Full, "studio.pos.full"},
                                                   {OverlayPosition::TopLeft, "studio.pos.top_left"},
                                                   {OverlayPosition::TopRight, "studio.pos.top_right"},
                                                   {OverlayPosition::BottomLeft, "studio.pos.bottom_left"},
                                                   {OverlayPosition::BottomRight, "studio.pos.bottom_right"}}};

El field(std::string value, std::function<Message(std::string)> on_input) {
  return ui::text_input<M>("", std::move(value)).padding(5).on_input(
      [on_input = std::move(on_input)](const std::string& text) { return on_input(text); });
}

El url_field(const std::string& url) {
  return field(url, [](std::string text) { return edited(E::Url{std::move(text)}); });
}

El loop_box(bool looping) {
  return ui::checkbox<M>(i18n::t("studio.edit.loop"), looping).on_toggle([](bool on) { return edited(E::Looping{on}); });
}

El playlist_block(const K::Playlist& playlist) {
  const float secs = static_cast<float>(playlist.image_secs);
  return ui::column<M>(ui::text(i18n::tf("studio.edit.playlist_items", {{"n", playlist.items.size()}})).size(12),
                       loop_box(playlist.looping),
                       slider_block({"studio.edit.image_secs", fmt::format("{} s", playlist.image_secs), 1, 60, 1, secs},
                                    [](float v) { return edited(E::ImageSecs{saturating_cast<std::uint32_t>(v)}); }))
      .spacing(6);
}

El camera_block(const K::Camera& camera, const std::vector<std::string>& audio_devices) {
  const std::string none = i18n::t("studio.edit.no_audio");
  std::vector<std::string> options{none};
  options.insert(options.end(), audio_devices.begin(), audio_devices.end());
  return ui::column<M>(label("studio.edit.camera_audio"),
                       ui::pick_list<M>(std::move(options), camera.audio.value_or(none),
                                        [](const std::string& name) { return edited(E::CameraAudio{name}); })
                           .padding(ui::Padding(5, 10)))
      .spacing(6);
}

El template_rows(const K::Template& tmpl, const std::vector<std::string>& fields) {
  auto rows = ui::column<M>().spacing(6);
  for (const auto& name : fields) {
    const auto stored = tmpl.values.find(name);
    rows.push(ui::text(name).size(12).color(pieces::label_grey));
    rows.push(field(stored == tmpl.values.end() ? std::string() : stored->second,
                    [name](std::string text) { return edited(E::TemplateValue{name, std::move(text)}); }));
  }
  return rows;
}

// Nothing for the kinds without parameters to edit here.
std::optional<El> kind_block(const Dialog::EditInput& dialog) {
  using Block = std::optional<El>;
  return dialog.config.kind.visit(Overloaded{
      [&](const K::Camera& c) -> Block { return camera_block(c, dialog.audio_devices); },
      [](const K::Stream& s) -> Block { return url_field(s.url); },
      [](const K::DataTitle& d) -> Block { return url_field(d.url); },
      [](const K::TemplateLive& l) -> Block { return url_field(l.url); },
      [](const K::Browser& b) -> Block {
        return ui::column<M>(url_field(b.url), ui::checkbox<M>(i18n::t("studio.add.transparent"), b.transparent)
                                                   .on_toggle([](bool on) { return edited(E::Transparent{on}); }))
            .spacing(6);
      },
      [](const K::File& f) -> Block { return loop_box(f.looping); },
      [](const K::Playlist& p) -> Block { return playlist_block(p); },
      [](const K::Title& t) -> Block {
        return title_editor(t, [](TitleField f) { return edited(E::Title{std::move(f)}); });
      },
      [&](const K::Template& t) -> Block { return template_rows(t, dialog.template_fields); },
      [](const K::Microphone&) -> Block { return std::nullopt; },
      [](const K::Image&) -> Block { return std::nullopt; },
      [](const K::Color&) -> Block { return std::nullopt; },
      [](const K::TestPattern&) -> Block { return std::nullopt; },
      [](const K::Screen&) -> Block { return std::nullopt; },
      [](const K::SystemAudio&) -> Block { return std::nullopt; },
      [](const K::Presentation&) -> Block { return std::nullopt; },
  });
}

El mix_sources(const Studio& studio, const InputConfig& draft) {
  std::vector<El> buttons;
  for (auto& name : picture_sources(studio, draft)) {
    const bool lit = std::ranges::find(draft.submix->sources, name) != draft.submix->sources.end();
    buttons.push_back(choice_button(name, lit, edited(E::SubMixToggle{name})));
  }
  return ui::column<M>(label("studio.edit.mix_sources"), ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4))
      .spacing(6);
}

El position_row(OverlayPosition current) {
  std::vector<El> buttons;
  for (const auto& choice : positions)
    buttons.push_back(choice_button(i18n::t(choice.key), current == choice.position, edited(E::Position{choice.position})));
  return ui::column<M>(label("studio.edit.overlay_position"), ui::dir_wrap<M>(std::move(buttons)).spacing(4).line_spacing(4))
      .spacing(6);
}

}  // namespace

El edit_general(const Studio& studio, const Dialog::EditInput& dialog) {
  const InputConfig& draft = dialog.config;
  auto column = ui::column<M>(label("studio.edit.name"),
                              field(draft.name, [](std::string text) { return edited(E::Name{std::move(text)}); }))
                    .spacing(6);
  if (auto block = kind_block(dialog)) column.push(std::move(*block));
  if (draft.submix) column.push(mix_sources(studio, draft));
  if (!sound_only(draft.kind)) column.push(position_row(draft.overlay_position));
  column.push(ui::checkbox<M>(i18n::t("studio.edit.dazeraredid"), draft.dazeraredid)
                  .on_toggle([](bool on) { return edited(E::DazerAredid{on}); }));
  return column;
}

}  // namespace zelvan::studio::dialogs
