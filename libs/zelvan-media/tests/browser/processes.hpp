#pragma once
// The processes of the system as /proc/<pid>/stat shows them, for the web-page input tests and
// benchmark, which look for browser processes by parent and process group.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelvan::media::browser_testing {

struct ProcessStat {
  int pid = 0;
  std::string name;
  // The fields after the name: state, ppid, pgrp, session, …, utime (index 11), stime (12).
  std::vector<std::string> fields;
};

inline std::vector<ProcessStat> process_stats() {
  std::vector<ProcessStat> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The name may hold blanks and brackets: it ends at the last ')'.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcessStat process{std::stoi(pid), line.substr(open + 1, close - open - 1), {}};
    std::istringstream fields(line.substr(close + 1));
    for (std::string field; fields >> field;) process.fields.push_back(field);
    if (process.fields.size() > 12) processes.push_back(std::move(process));
  }
  return processes;
}

}  // namespace zelvan::media::browser_testing
