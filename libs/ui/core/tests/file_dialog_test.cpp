// Where file dialogs start: the folder the last answer of the same kind came from, else the
// user's folder for that kind of file, else the home folder; a request's own folder wins.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "services.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::ui {
namespace {

namespace fs = std::filesystem;
namespace fd = file_dialog;

// Answers every dialog with `answer` and keeps the requests as the desktop would get them.
class Desktop final : public testing::RefusingServices {
 public:
  void choose_files(const fd::Request& request, std::function<void(fd::Paths)> done) override {
    asked.push_back(request);
    done(answer);
  }

  // The folder the dialog of this request starts in, answered with `then`.
  fs::path ask(fd::Request request, fd::Mode mode, fd::Paths then = {}) {
    answer = std::move(then);
    request.mode = mode;
    auto op = fd::detail::ask(std::move(request), [](fd::Paths) { return AnyMessage{}; });
    op(*this, [](AnyMessage) {});
    return asked.back().folder;
  }

  std::vector<fd::Request> asked;
  fd::Paths answer;
};

class FileDialogFolders : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    for (const char* key : {"XDG_DOCUMENTS_DIR", "XDG_VIDEOS_DIR", "XDG_PICTURES_DIR"}) env().unset(key);
  }
  fs::path folder(const fs::path& relative) {
    fs::create_directories(root() / relative);
    return root() / relative;
  }
};

TEST_F(FileDialogFolders, StartInTheUsersFolderForTheKindOfFile) {
  Desktop desktop;
  // No Videos folder yet: the home folder.
  EXPECT_EQ(desktop.ask({.kind = "clip", .home = fd::UserFolder::Videos}, fd::Mode::OpenFile), root());
  const fs::path videos = folder("Videos");
  EXPECT_EQ(desktop.ask({.kind = "clip", .home = fd::UserFolder::Videos}, fd::Mode::OpenFile), videos);
  // The desktop's own name for the folder, in the user's language, comes first.
  const fs::path bilder = folder("Bilder");
  write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Gone\"\n");
  EXPECT_EQ(desktop.ask({.kind = "still", .home = fd::UserFolder::Pictures}, fd::Mode::OpenFile), bilder);
  EXPECT_EQ(desktop.ask({.kind = "clip", .home = fd::UserFolder::Videos}, fd::Mode::OpenFile), videos)
      << "a named folder that does not exist is passed over";
  // No kind: the dialog's own choice; a request's own folder: that one.
  EXPECT_EQ(desktop.ask({}, fd::Mode::OpenFile), fs::path());
  EXPECT_EQ(desktop.ask({.folder = "/srv/shows", .kind = "clip"}, fd::Mode::OpenFile),
            fs::path("/srv/shows"));
}

TEST_F(FileDialogFolders, StartWhereTheLastAnswerOfTheSameKindCameFrom) {
  Desktop desktop;
  const fs::path documents = folder("Documents"), shows = folder("work/shows"), exports = folder("out");
  const fd::Request show{.kind = "test-show"};
  EXPECT_EQ(desktop.ask(show, fd::Mode::SaveFile, {shows / "evening.zelvan"}), documents);
  EXPECT_EQ(desktop.ask(show, fd::Mode::OpenFile), shows);
  EXPECT_EQ(desktop.ask(show, fd::Mode::OpenFile, {}), shows) << "a cancelled dialog changes nothing";
  // A folder answer is the folder itself; other kinds keep their own.
  EXPECT_EQ(desktop.ask({.kind = "test-export"}, fd::Mode::PickFolder, {exports}), documents);
  EXPECT_EQ(desktop.ask({.kind = "test-export"}, fd::Mode::SaveFile), exports);
  EXPECT_EQ(desktop.ask(show, fd::Mode::OpenFile), shows);
  // A remembered folder that has gone: the user's folder again.
  fs::remove_all(shows);
  EXPECT_EQ(desktop.ask(show, fd::Mode::OpenFile), documents);
}

}  // namespace
}  // namespace zelvan::ui
