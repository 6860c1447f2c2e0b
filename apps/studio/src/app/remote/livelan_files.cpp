#include "app/remote/livelan_files.hpp"

#include <boost/asio/post.hpp>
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

struct LivelanReader::Impl {
  boost::asio::thread_pool pool{1};
};

LivelanReader::LivelanReader() : impl_(std::make_unique<Impl>()) {}
LivelanReader::~LivelanReader() = default;

void LivelanReader::read(std::filesystem::path folder, std::string name,
                         std::function<void(std::optional<std::string>)> done) {
  boost::asio::post(impl_->pool, [folder = std::move(folder), name = std::move(name),
                                  done = std::move(done)] { done(read_livelan_file(folder, name)); });
}

void LivelanReader::join() { impl_->pool.join(); }

}  // namespace zelvan::studio::remote
