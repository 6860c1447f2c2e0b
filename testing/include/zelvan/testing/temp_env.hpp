#pragma once
// A test fixture with a fresh temporary folder that stands in for the user's home:
// HOME, XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR and XDG_VIDEOS_DIR point inside it and the locale
// variables are cleared (LANG=C), so no test reads or writes the real user's files.
// Everything is restored and the folder removed when the test ends.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace zelvan::testing {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

class TempEnv : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path config_dir() const { return root_ / "config"; }
  ScopedEnv& env() { return env_; }

  // Writes a file below root(), creating folders; returns its path.
  std::filesystem::path write(const std::filesystem::path& relative, const std::string& bytes);
  static std::string read(const std::filesystem::path& path);

 private:
  std::filesystem::path root_;
  ScopedEnv env_;
};

// Folder where tests leave pictures for a reviewer ($ZELVAN_TEST_OUTPUT, else the build's test-output folder).
std::filesystem::path review_output_dir();

}  // namespace zelvan::testing
