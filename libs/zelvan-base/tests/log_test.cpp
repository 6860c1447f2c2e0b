/*
 * Checks how a filter string gives each target its level, that loggers are shared by name, and
 * that logging goes on unharmed during exit. The exit check runs as a death test, so its endless
 * thread ends with the child process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "zelvan/base/log.hpp"

using namespace zelvan;
using spdlog::level::level_enum;

TEST(LogFilter, ParsesDefaultsAndTargets) {
  struct Case {
    const char* filter;
    const char* target;
    level_enum expected;
  };
  // An entry covers its target and whatever follows it after "::". So zelvan_media=debug reaches
  // zelvan_media::input but not zelvan_media_extra, which falls to the bare warn. With no usable
  // bare level the rest gets info, and unknown words are skipped.
  const Case cases[] = {
      {"", "zelvan_studio", spdlog::level::info},
      {"info", "zelvan_studio", spdlog::level::info},
      {"debug", "zelvan_media::input", spdlog::level::debug},
      {"zelvan_media=debug,warn", "zelvan_media", spdlog::level::debug},
      {"zelvan_media=debug,warn", "zelvan_media::input", spdlog::level::debug},
      {"zelvan_media=debug,warn", "zelvan_studio", spdlog::level::warn},
      {"zelvan_media=debug,warn", "zelvan_media_extra", spdlog::level::warn},
      {"zelvan_media=debug,zelvan_media::input=error", "zelvan_media::input", spdlog::level::err},
      {"zelvan_media=debug,zelvan_media::input=error", "zelvan_media::output", spdlog::level::debug},
      {" ERROR , zelvan_studio = trace ", "zelvan_studio", spdlog::level::trace},
      {"bogus,zelvan_studio=loud", "zelvan_studio", spdlog::level::info},
      {"off", "zelvan_studio", spdlog::level::off},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_log_filter(c.filter).level_for(c.target), c.expected) << c.filter << " / " << c.target;
  }
}

TEST(Logger, OneLoggerPerTarget) {
  auto a = logger("zelvan_media::test");
  auto b = logger("zelvan_media::test");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name(), "zelvan_media::test");
}

// Detached threads (file loads, device readers) may still log while the program exits and its
// static objects are destroyed.
TEST(Logger, ThreadsMayLogWhileTheProgramExits) {
  EXPECT_EXIT(
      {
        std::thread([] {
          // Alternating two names keeps both the lookup and the log call busy while std::exit
          // destroys static objects.
          for (int i = 0;; ++i) logger(i % 2 ? "zelvan_test::a" : "zelvan_test::b")->debug("still here");
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
