#include "app/dialogs/add_input/view.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/title_form.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::studio::dialogs {
namespace {

using pieces::El;
using M = Message;
using Rgba = std::array<std::uint8_t, 4>;

struct KindTile {
  const char* glyph;
  const char* key;
  Message message;
};

std::vector<KindTile> kind_tiles() {
  return {
      {"📷", "studio.input.camera", M::AddKindChosen{AddKind::Camera}},
      {"🎞", "studio.input.file", M::PickFile{}},
      {"🖼", "studio.input.image", M::PickImage{}},
      {"📋", "studio.input.playlist", M::PickPlaylist{}},
      {"📊", "studio.input.presentation", M::PickPresentation{}},
      {"🔤", "studio.input.title", M::AddKindChosen{AddKind::Title}},
      {"🎤", "studio.input.microphone", M::AddKindChosen{AddKind::Microphone}},
      {"🔊", "studio.input.system_audio", M::AddSystemAudio{}},
      {"🌐", "studio.input.stream", M::AddKindChosen{AddKind::Stream}},
      {"🧭", "studio.input.browser", M::AddKindChosen{AddKind::Browser}},
      {"🖥", "studio.input.screen", M::AddScreen{}},
      {"🎛", "studio.input.mix", M::AddMix{}},
      {"🎨", "studio.input.color", M::AddKindChosen{AddKind::Color}},
      {"📶", "studio.input.test_pattern", M::AddTestPattern{}},
      {"💬", "studio.input.data_title", M::AddKindChosen{AddKind::DataTitle}},
      {"📝", "studio.input.template_file", M::PickTemplate{}},
      {"📡", "studio.input.template_live", M::AddKindChosen{AddKind::TemplateLive}},
  };
}

constexpr std::array<Rgba, 8> swatch_colors{{{0, 0, 0, 255},
                                             {255, 255, 255, 255},
                                             {20, 40, 90, 255},
                                             {0, 177, 64, 255},
                                             {0, 71, 187, 255},
                                             {200, 30, 40, 255},
                                             {240, 160, 32, 255},
                                             {60, 60, 60, 255}}};
// Tall enough for the glyph over four lines of label, the most any translation takes.
constexpr float tile_width = 112, tile_height = 116;
constexpr float swatch_size = 36;

// `id` names the tile and, with "-label", its label, for layout checks.
El kind_button(KindTile tile, const std::string& id) {
  // A word wider than the tile breaks rather than running past its edge.
  auto label = ui::text(i18n::t(tile.key))
                   .size(11)
                   .wrapping(ui::Wrapping::WordOrGlyph)
                   .align_x(ui::Align::Center)
                   .height(ui::Fill)
                   .id(id + "-label");
  return ui::button<M>(
             ui::container<M>(
                 ui::column<M>(ui::text(tile.glyph).size(24), std::move(label)).spacing(4).align_x(ui::Align::Center))
                 .center_x(ui::Fill)
                 .height(ui::Fill))
      .id(id)
      .width(tile_width)
      .height(tile_height)
      .padding(ui::Padding(5, 10))
      .style(ui::button_style::secondary)
      .on_press(std::move(tile.message));
}

El kind_row() {
  std::vector<El> tiles;
  for (auto& tile : kind_tiles())
    tiles.push_back(kind_button(std::move(tile), "add-kind-" + std::to_string(tiles.size())));
  return ui::dir_wrap<M>(std::move(tiles)).spacing(6).line_spacing(6);
}

El device_list(const Dialog::AddInput& dialog) {
  if (dialog.devices.empty())
    return ui::text(i18n::t(dialog.devices_ready ? "studio.add.no_devices" : "studio.add.searching"))
        .color(pieces::label_grey);
  std::vector<El> buttons;
  for (const auto& name : dialog.devices)
    buttons.push_back(ui::button<M>(ui::text(name))
                          .width(ui::Fill)
                          .padding(ui::Padding(5, 10))
                          .style(ui::button_style::secondary)
                          .on_press(M::AddDevice{name}));
  return ui::column<M>(std::move(buttons)).spacing(4);
}

El url_row(const std::string& url, std::string placeholder, Message add) {
  return ui::dir_row<M>(ui::text_input<M>(std::move(placeholder), url)
                            .on_input(&Message::add_url_changed)
                            .on_submit(add)
                            .id("add-url"),
                        ui::button<M>(ui::text(i18n::t("common.add")))
                            .padding(ui::Padding(5, 10))
                            .style(ui::button_style::primary)
                            .on_press(add))
      .spacing(6);
}

El url_step(const Dialog::AddInput& dialog, const char* hint, std::string placeholder, Message add) {
  return ui::column<M>(label(hint), url_row(dialog.url, std::move(placeholder), std::move(add))).spacing(6);
}

El color_swatch(const Rgba& rgba) {
  const ui::ButtonStyle style{.background = ui::Color::rgb8(rgba[0], rgba[1], rgba[2]),
                              .text_color = ui::black,
                              .border = {pieces::label_grey, 1, 4}};
  return ui::button<M>(ui::space(swatch_size, swatch_size))
      .padding(ui::Padding(5, 10))
      .style([style](const ui::Theme&, ui::ButtonStatus) { return style; })
      .on_press(M::AddColor{rgba});
}

El title_step(const Dialog::AddInput& dialog) {
  return ui::column<M>(title_editor(dialog.title, &Message::add_title_changed),
                       ui::dir_row<M>(ui::horizontal_space(), ui::button<M>(ui::text(i18n::t("common.add")))
                                                                  .padding(ui::Padding(5, 10))
                                                                  .style(ui::button_style::primary)
                                                                  .on_press(M::AddTitle{})))
      .spacing(8);
}

El second_step(const Dialog::AddInput& dialog) {
  if (!dialog.kind) return ui::text(i18n::t("studio.add.ndi_hint")).size(11).color(pieces::label_grey);
  switch (*dialog.kind) {
    case AddKind::Camera:
    case AddKind::Microphone: return device_list(dialog);
    case AddKind::Stream:
      return url_step(dialog, "studio.add.stream_hint", "rtmp:// · srt:// · rtsp:// · https://…m3u8", M::AddStream{});
    case AddKind::Browser:
      return ui::column<M>(label("studio.add.browser_hint"), url_row(dialog.url, "https://…", M::AddBrowser{}),
                           ui::checkbox<M>(i18n::t("studio.add.transparent"), dialog.transparent)
                               .on_toggle(&Message::add_transparent))
          .spacing(6);
    case AddKind::DataTitle:
      return url_step(dialog, "studio.add.data_title_hint", "http://127.0.0.1:8088/api/current", M::AddDataTitle{});
    case AddKind::TemplateLive:
      return url_step(dialog, "studio.add.template_live_hint", "http://127.0.0.1:8089/api/title/current",
                      M::AddTemplateLive{});
    case AddKind::Color: {
      std::vector<El> swatches;
      for (const auto& rgba : swatch_colors) swatches.push_back(color_swatch(rgba));
      return ui::dir_row<M>(std::move(swatches)).spacing(8);
    }
    case AddKind::Title: return title_step(dialog);
  }
  return ui::column<M>();
}

}  // namespace

El add_input_body(const Dialog::AddInput& dialog) {
  // Clear of the card's scrollbar, like the edit dialog.
  return ui::column<M>(kind_row(), second_step(dialog)).spacing(14).padding(ui::Padding(0, 14, 0, 0));
}

}  // namespace zelvan::studio::dialogs
