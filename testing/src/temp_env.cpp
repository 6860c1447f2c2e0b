/*
 * Gives each test a private directory tree and an environment pointing into it. SetUp creates the
 * root and redirects the variables through env_, and TearDown deletes the tree. ScopedEnv records
 * a variable before its first change and puts it back in its destructor.
 */
#include "zelvan/testing/temp_env.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zelvan::testing {

ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : saved_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}

void ScopedEnv::remember(const std::string& name) {
  // Only the first value is kept: after A is set to B and then C, the destructor restores A.
  if (saved_.count(name)) return;
  const char* v = std::getenv(name.c_str());
  // An empty optional marks a variable that was not set, so it is later unset rather than left as
  // an empty string.
  saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnv::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

void TempEnv::SetUp() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zelvan-test-XXXXXX").string();
  // mkdtemp fills in the X characters in place. On failure the assertion leaves SetUp with root_
  // still unassigned, which TearDown checks for.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  root_ = tmpl;
  std::filesystem::create_directories(root_ / "config");
  env_.set("HOME", root_.string());
  env_.set("XDG_CONFIG_HOME", (root_ / "config").string());
  env_.set("XDG_DOCUMENTS_DIR", (root_ / "Documents").string());
  env_.set("XDG_VIDEOS_DIR", (root_ / "Videos").string());
  // These take precedence over LANG, so they must go for the C locale to apply to messages.
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env_.unset(v);
  env_.set("LANG", "C");
}

void TempEnv::TearDown() {
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempEnv::write(const std::filesystem::path& relative, const std::string& bytes) {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string TempEnv::read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path review_output_dir() {
  const char* dir = std::getenv("ZELVAN_TEST_OUTPUT");
  std::filesystem::path p = dir ? dir : ZELVAN_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace zelvan::testing
