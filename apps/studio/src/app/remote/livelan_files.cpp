#include "app/remote/livelan_files.hpp"

#include <sys/stat.h>

#include <boost/asio/post.hpp>
#include <cstdint>
#include <ctime>
#include <map>
#include <tuple>
#include <boost/asio/thread_pool.hpp>

#include "zelvan/base/file_read.hpp"

namespace zelvan::studio::remote {
namespace {

// Far above what a two-second segment holds; a larger file is not one the output wrote.
constexpr std::uint64_t max_file_bytes = std::uint64_t{256} * 1024 * 1024;

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<std::string_view> livelan_type(std::string_view name) {
  if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  if (ends_with(name, ".m3u8")) return "application/vnd.apple.mpegurl";
  if (ends_with(name, ".ts")) return "video/mp2t";
  return std::nullopt;
}

std::optional<std::string> read_livelan_file(const std::filesystem::path& folder, std::string_view name) {
  if (folder.empty() || !livelan_type(name)) return std::nullopt;
  auto bytes = read_file_bounded(folder / std::string(name), {.max_bytes = max_file_bytes, .follow_links = false});
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

namespace {

// What tells one version of a file from another: a rewritten or replaced file differs in one.
using FileVersion = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

// A file's times come from a clock that may tick only every few milliseconds, so a file written
// twice within one tick keeps its version. Only a file left alone this long is shared.
constexpr std::int64_t settled_seconds = 1;

struct Version {
  FileVersion version;
  bool settled;
};

std::optional<Version> version_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Version{{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
                  status.st_ctim.tv_sec, status.st_ctim.tv_nsec},
                 status.st_mtim.tv_sec + settled_seconds < now.tv_sec};
}

struct Shared {
  FileVersion version;
  std::weak_ptr<const std::string> bytes;
};

}  // namespace

struct LivelanReader::Impl {
  // The bytes handed out and still held by some connection, by path; only the reader's thread
  // touches it.
  std::map<std::filesystem::path, Shared> shared;
  boost::asio::thread_pool pool{1};

  std::shared_ptr<const std::string> read(const std::filesystem::path& folder, const std::string& name) {
    if (folder.empty() || !livelan_type(name)) return nullptr;
    const auto path = folder / name;
    const auto version = version_of(path);
    if (!version) return nullptr;
    if (const auto found = shared.find(path); found != shared.end() && found->second.version == version->version) {
      if (auto bytes = found->second.bytes.lock()) return bytes;
    }
    auto read = read_livelan_file(folder, name);
    if (!read) return nullptr;
    auto bytes = std::make_shared<const std::string>(std::move(*read));
    std::erase_if(shared, [](const auto& entry) { return entry.second.bytes.expired(); });
    if (version->settled) shared.insert_or_assign(path, Shared{version->version, bytes});
    return bytes;
  }
};

LivelanReader::LivelanReader() : impl_(std::make_unique<Impl>()) {}
LivelanReader::~LivelanReader() = default;

void LivelanReader::read(std::filesystem::path folder, std::string name,
                         std::function<void(std::shared_ptr<const std::string>)> done) {
  boost::asio::post(impl_->pool, [impl = impl_.get(), folder = std::move(folder), name = std::move(name),
                                  done = std::move(done)] { done(impl->read(folder, name)); });
}

void LivelanReader::join() { impl_->pool.join(); }

}  // namespace zelvan::studio::remote
