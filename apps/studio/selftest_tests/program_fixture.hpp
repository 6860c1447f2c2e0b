#pragma once
// Runs the built zelvan-studio program in a folder of its own, the way a user does, and reads
// what it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace zelvan::studio::testing {

namespace fs = std::filesystem;

struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The program keeps the test's environment, so GStreamer finds its registry cache and does
// not rebuild it in every run.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zelvan-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }

  // A started program; `finish` waits for it and reads what it wrote.
  struct Started {
    pid_t pid = -1;
    fs::path out, err;
  };

  // Starts the program in dir() with the test's environment plus `extra_env` ("NAME=value").
  Started start(const std::vector<std::string>& args, const std::string& name = "std",
                const std::vector<std::string>& extra_env = {}) const {
    std::vector<std::string> all{ZELVAN_STUDIO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text(extra_env);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);  // later entries lose to the extra ones
    env.push_back(nullptr);
    Started started{-1, dir_ / (name + "out.txt"), dir_ / (name + "err.txt")};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&files, dir_.c_str());
    if (posix_spawn(&started.pid, argv[0], &files, nullptr, argv.data(), env.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return started;
  }

  static Finished finish(const Started& started) {
    Finished run;
    if (started.pid < 0) return run;
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_all(started.out);
    run.err = read_all(started.err);
    return run;
  }

  Finished studio(const std::vector<std::string>& args) const { return finish(start(args)); }

 private:
  fs::path dir_;
};

}  // namespace zelvan::studio::testing
