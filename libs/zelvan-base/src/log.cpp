#include "zelvan/base/log.hpp"
#include "zelvan/base/text.hpp"

#include <cstdlib>
#include <mutex>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unordered_map>

namespace zelvan {

namespace {

std::optional<spdlog::level::level_enum> level_named(std::string_view name) {
  static const std::pair<std::string_view, spdlog::level::level_enum> names[] = {
      {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
      {"warn", spdlog::level::warn},   {"error", spdlog::level::err},   {"off", spdlog::level::off},
  };
  for (const auto& [n, level] : names) {
    if (name.size() == n.size() &&
        std::equal(name.begin(), name.end(), n.begin(), [](char a, char b) { return std::tolower(a) == b; }))
      return level;
  }
  return std::nullopt;
}

bool covers(std::string_view directive, std::string_view target) {
  if (target.substr(0, directive.size()) != directive) return false;
  return target.size() == directive.size() || target.substr(directive.size(), 2) == "::";
}

struct Registry {
  std::mutex mutex;
  LogFilter filter;
  spdlog::sink_ptr sink;
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;

  Registry() { configure(); }

  void configure() {
    const char* log = std::getenv("ZELVAN_LOG");
    filter = parse_log_filter(log ? log : "info");
    const char* style = std::getenv("ZELVAN_LOG_STYLE");
    const std::string_view s = style ? style : "";
    const auto mode = s == "always" ? spdlog::color_mode::always
                      : s == "never" ? spdlog::color_mode::never
                                     : spdlog::color_mode::automatic;
    sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(mode);
    for (auto& [name, l] : loggers) {
      l->sinks().assign(1, sink);
      l->set_level(filter.level_for(name));
    }
  }
};

// Never destroyed: detached threads (file loads, device readers) may still log while the
// program exits and its static objects go away.
Registry& registry() {
  static Registry& r = *new Registry;
  return r;
}

}  // namespace

spdlog::level::level_enum LogFilter::level_for(std::string_view target) const {
  std::size_t best = 0;
  auto level = default_level;
  for (const auto& [name, l] : targets) {
    if (name.size() >= best && covers(name, target)) {
      best = name.size();
      level = l;
    }
  }
  return level;
}

LogFilter parse_log_filter(std::string_view text) {
  LogFilter filter;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto directive = trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (directive.empty()) continue;
    const auto eq = directive.find('=');
    if (eq == std::string_view::npos) {
      if (auto l = level_named(directive)) filter.default_level = *l;
      else filter.targets.emplace_back(std::string(directive), spdlog::level::trace);  // bare target: all
      continue;
    }
    if (auto l = level_named(trim(directive.substr(eq + 1))))
      filter.targets.emplace_back(std::string(trim(directive.substr(0, eq))), *l);
  }
  return filter;
}

void init_logging() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.configure();
}

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(std::string(target));
  if (it != r.loggers.end()) return it->second;
  auto l = std::make_shared<spdlog::logger>(std::string(target), r.sink);
  l->set_level(r.filter.level_for(target));
  l->set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %^%-5l%$ %n: %v", spdlog::pattern_time_type::utc);
  r.loggers.emplace(std::string(target), l);
  return l;
}

}  // namespace zelvan
