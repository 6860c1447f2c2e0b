#include "app/midi/watcher.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/midi/parser.hpp"

namespace zelvan::studio::midi {
namespace {

constexpr std::string_view device_prefix = "midiC";
constexpr std::size_t read_size = 64;

// The device paths that have a reader, shared by the watcher and the readers.
struct ReadPaths {
  std::mutex mutex;
  std::set<std::string> paths;  // guarded by mutex

  bool claim(const std::string& path) {
    const std::lock_guard lock(mutex);
    return paths.insert(path).second;
  }
  void give_back(const std::string& path) {
    const std::lock_guard lock(mutex);
    paths.erase(path);
  }
};

class Device {
 public:
  explicit Device(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool is_open() const { return fd_ >= 0; }
  // The bytes of one read; empty at end of file or on an error.
  std::size_t read(std::uint8_t* buffer, std::size_t size) const {
    for (;;) {
      const auto got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return 0;
    }
  }

 private:
  int fd_;
};

void read_until_end(const std::string& path, const std::weak_ptr<EventQueue>& events) {
  // A scan that ran as the queue went away must not open the device again: with nobody to send
  // to, the reader would hold it open until the device next sent something.
  if (events.expired()) return;
  const Device device(path);
  if (!device.is_open()) return;
  Parser parser;
  std::vector<std::string> names;
  std::uint8_t buffer[read_size];
  for (;;) {
    const auto got = device.read(buffer, read_size);
    if (got == 0) return;
    for (std::size_t i = 0; i < got; ++i) parser.feed(buffer[i], names);
    if (names.empty()) continue;
    const auto queue = events.lock();
    if (!queue) return;
    for (auto& name : names) queue->send(std::move(name));
    names.clear();
  }
}

void scan(const std::filesystem::path& folder, const std::weak_ptr<EventQueue>& events,
          const std::shared_ptr<ReadPaths>& read_paths) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->path().filename().native().starts_with(device_prefix)) continue;
    const std::string path = entry->path().native();
    if (!read_paths->claim(path)) continue;
    try {
      std::thread([path, events, read_paths] {
        read_until_end(path, events);
        read_paths->give_back(path);
      }).detach();
    } catch (const std::system_error&) {
      read_paths->give_back(path);  // tried again at the next scan
    }
  }
}

void watch(const std::filesystem::path& folder, std::chrono::milliseconds interval,
           const std::weak_ptr<EventQueue>& events, const std::stop_token& stop) {
  pthread_setname_np(pthread_self(), "midi");
  const auto read_paths = std::make_shared<ReadPaths>();
  std::mutex wait_mutex;
  std::condition_variable_any woken;
  while (!stop.stop_requested() && !events.expired()) {
    scan(folder, events, read_paths);
    std::unique_lock lock(wait_mutex);
    woken.wait_for(lock, stop, interval, [] { return false; });
  }
}

}  // namespace

void start(std::filesystem::path folder, std::chrono::milliseconds interval, std::weak_ptr<EventQueue> events,
           std::stop_token stop) {
  try {
    std::thread([folder = std::move(folder), interval, events = std::move(events), stop = std::move(stop)] {
      watch(folder, interval, events, stop);
    }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace zelvan::studio::midi
