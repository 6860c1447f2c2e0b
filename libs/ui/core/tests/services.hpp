/*
 * Gives task tests a set of services in which each call records a test failure naming the service.
 * A test derives from it and overrides the services it expects, so a task that reaches another one
 * is reported.
 */
#pragma once
// The runtime's services for tests of tasks: every service fails the test unless a test's own
// services take it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zelvan/ui/task.hpp"

namespace zelvan::ui::testing {

class RefusingServices : public detail::Services {
 public:
  void spawn(std::string, detail::Job, detail::Sink) override { refuse("spawn"); }
  void choose_files(const file_dialog::Request&, std::function<void(std::vector<std::filesystem::path>)>) override {
    refuse("choose_files");
  }
  void open_window(WindowId, const WindowSettings&) override { refuse("open_window"); }
  void close_window(WindowId) override { refuse("close_window"); }
  void set_window_mode(WindowId, WindowMode) override { refuse("set_window_mode"); }
  void gain_focus(WindowId) override { refuse("gain_focus"); }
  void resize_window(WindowId, Size) override { refuse("resize_window"); }
  void write_clipboard(const std::string&) override { refuse("write_clipboard"); }
  std::optional<std::string> read_clipboard() override {
    // ADD_FAILURE neither throws nor returns from the caller, so a value is still needed here.
    refuse("read_clipboard");
    return std::nullopt;
  }
  void focus(const std::string&) override { refuse("focus"); }
  void exit() override { refuse("exit"); }

 private:
  // The failure is not fatal: the test runs on and can report further unexpected calls.
  static void refuse(const char* service) { ADD_FAILURE() << "not expected here: " << service; }
};

}  // namespace zelvan::ui::testing
