// The debug text of messages and the texts of the slow-step log line.
#include <gtest/gtest.h>

#include "app/log_text.hpp"
#include "app/message.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

TEST(Message, DebugText) {
  struct Case {
    Message message;
    std::string text;
  };
  const Case cases[] = {
      {Message::Cut{}, "Cut"},
      {Message::Overlay{2, 7}, "Overlay(2, 7)"},
      {Message::Seek{7, 0.5f}, "Seek(7, 0.5)"},
      {Message::TBar{1.0f}, "TBar(1.0)"},
      {Message::MoveInput{3, -1}, "MoveInput(3, -1)"},
      {Message::TemplatePicked{}, "TemplatePicked(None)"},
      {Message::FilePicked{"/media/a \"b\".png", true}, "FilePicked(Some(\"/media/a \\\"b\\\".png\"), true)"},
      {Message::PlaylistPicked{{"/a.mp4", "/b.mp4"}}, "PlaylistPicked([\"/a.mp4\", \"/b.mp4\"])"},
      {Message::AddColor{{20, 40, 90, 255}}, "AddColor([20, 40, 90, 255])"},
      {Message::SetTransition{TransitionKind::BarnDoor}, "SetTransition(BarnDoor)"},
      {Message::SetContainer{media::Container::Mkv}, "SetContainer(Mkv)"},
      {Message::AddTitleChanged{TitleField::Headline{"Hi"}}, "AddTitleChanged(Headline(\"Hi\"))"},
      {Message::AddTitleChanged{TitleField::Accent{{1, 2, 3}}}, "AddTitleChanged(Accent([1, 2, 3]))"},
      {Message::EditChanged{EditField::TriggerDraft{TriggerWhen::End, Action::OverlayToggle{1, 2}}},
       "EditChanged(TriggerDraft(End, OverlayToggle(1, 2)))"},
      {Message::EditChanged{EditField::LayerAdd{}}, "EditChanged(LayerAdd)"},
      {Message::LearnShortcut{Action::Preview{3}}, "LearnShortcut(Preview(3))"},
      {Message::HeadphonesSource{MonitorSource::Bus{2}}, "HeadphonesSource(Bus(2))"},
      {Message::SettingsChanged{SettingsField::Video{{1920, 1080, 60}}},
       "SettingsChanged(Video(VideoSettings { width: 1920, height: 1080, fps: 60 }))"},
      {Message::SettingsChanged{SettingsField::StingerCut{1, 0.25f}}, "SettingsChanged(StingerCut(1, 0.25))"},
      {Message::SettingsChanged{SettingsField::RemotePassword{"hunter2"}}, "SettingsChanged(RemotePassword(****))"},
      {Message::DestinationChanged{1, DestinationField::Key{"live_abc"}}, "DestinationChanged(1, Key(****))"},
      {Message::DestinationChanged{1, DestinationField::Url{"rtmp://u:pw@h/a"}}, "DestinationChanged(1, Url(****))"},
      {Message::AddUrlChanged{"rtsp://u:pw@cam/1"}, "AddUrlChanged(****)"},
      {Message::EditChanged{EditField::Url{"srt://h?passphrase=x"}}, "EditChanged(Url(****))"},
      {Message::CopyText{"http://10.0.0.2:8090/?key=pw"}, "CopyText(****)"},
      {Message::DestinationChanged{0, DestinationField::Platform{Platform::Srt}}, "DestinationChanged(0, Platform(Srt))"},
      {Message::WindowClosed{ui::WindowId{4}}, "WindowClosed(WindowId(4))"},
      {Message::Language{ui::LanguageMessage::Pick{"he"}}, "Language(Pick(\"he\"))"},
      {Message::SidePanel{SidePanel::Alerts}, "SidePanel(Alerts)"},
      {Message::ClearDrawing{}, "ClearDrawing"},
      {Message::InputsScrolled{{240.5f, 1000, 300}},
       "InputsScrolled(Viewport { offset: 240.5, width: 1000.0, height: 300.0 })"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_text(c.message), c.text);
  EXPECT_EQ(Message(Message::ClearDrawing{}).index(), 97u);
  EXPECT_EQ(Message(Message::Tick{}).index(), 0u);
}

// The alternative is placed by position in message.cpp: each lands in its own slot, a copy
// leaves its source alone and a move takes it.
TEST(Message, TakesEachAlternativeByCopyOrMove) {
  EXPECT_EQ(Message(Message::Tick{}).index(), 0u);
  EXPECT_EQ(Message(Message::ClearDrawing{}).index(), 97u);
  EXPECT_EQ(Message(Message::Remove{4}).index(), 43u);

  const Message::AddDevice named{"Cam 1"};
  const Message from_const = named;
  EXPECT_EQ(named.name, "Cam 1");
  EXPECT_EQ(debug_text(from_const), "AddDevice(\"Cam 1\")");
  Message::AddDevice device{std::string(40, 'd')};
  const Message from_lvalue = device;
  EXPECT_EQ(device.name, std::string(40, 'd'));
  const Message from_rvalue = std::move(device);
  EXPECT_EQ(device.name, "");  // the long name's buffer went with it
  EXPECT_EQ(debug_text(from_lvalue), debug_text(from_rvalue));
  ASSERT_NE(from_rvalue.get_if<Message::AddDevice>(), nullptr);
  EXPECT_EQ(from_rvalue.get_if<Message::AddDevice>()->name, std::string(40, 'd'));

  Message assigned;
  assigned = Message::Overlay{2, 7};
  Message copied = assigned;
  EXPECT_EQ(debug_text(copied), "Overlay(2, 7)");
  const Message moved = std::move(copied);
  EXPECT_EQ(debug_text(moved), "Overlay(2, 7)");
}

TEST(Message, SlowStepTextKeepsSixtyCharacters) {
  std::string accents;
  for (int i = 0; i < 70; ++i) accents += "é";
  EXPECT_EQ(first_chars(accents, 60).size(), 120u);
  EXPECT_EQ(first_chars("Cut", 60), "Cut");
  EXPECT_EQ(first_chars("ab\xff" "cd", 3), "ab\xff");
  EXPECT_EQ(first_chars(debug_text(Message::AddDevice{std::string(100, 'x')}), 60).size(), 60u);
}

TEST(Message, DurationText) {
  EXPECT_EQ(duration_text(312ms), "312ms");
  EXPECT_EQ(duration_text(1500ms), "1.5s");
  EXPECT_EQ(duration_text(250ms + 1ns), "250.000001ms");
  EXPECT_EQ(duration_text(80us), "80µs");
  EXPECT_EQ(duration_text(7ns), "7ns");
  EXPECT_EQ(duration_text(2s), "2s");
}

}  // namespace
}  // namespace zelvan::studio
