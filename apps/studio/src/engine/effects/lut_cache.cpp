#include "engine/effects/lut_cache.hpp"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "zelvan/base/file_read.hpp"
#include "zelvan/base/log.hpp"

namespace zelvan::studio {

struct LutCache::Entries {
  mutable std::mutex mutex;
  mutable std::condition_variable done;
  // Null while loading and after a failure; a loaded table is never replaced, so pointers to it
  // stay valid for the cache's life.
  std::unordered_map<std::filesystem::path::string_type, std::shared_ptr<const LutLattice>>
      tables;               // guarded by mutex
  std::size_t loading = 0;  // guarded by mutex
};

namespace {

void warn(const std::filesystem::path& path, const std::string& why) {
  logger("zelvan_studio::engine::effects")->warn(fmt::format("LUT {}: {}", path.string(), why));
}

Result<Lut> read_lut(const std::filesystem::path& path) {
  auto text = read_file_bounded(path, {max_lut_file_bytes, "the file is too large to be a LUT"});
  if (!text) return std::move(text).error();
  return Lut::parse(text.value());
}

}  // namespace

LutCache::LutCache() : entries_(std::make_shared<Entries>()) {}

const LutLattice* LutCache::find(const std::filesystem::path& path) {
  std::lock_guard lock(entries_->mutex);
  const auto [entry, first] = entries_->tables.try_emplace(path.native());
  if (!first) return entry->second.get();
  try {
    std::thread([entries = entries_, path] {
      auto lut = read_lut(path);
      std::shared_ptr<const LutLattice> table;
      if (lut)
        table = std::make_shared<const LutLattice>(lut.value());
      else
        warn(path, lut.error().to_string());
      {
        std::lock_guard lock(entries->mutex);
        entries->tables[path.native()] = std::move(table);
        --entries->loading;
      }
      entries->done.notify_all();
    }).detach();
    ++entries_->loading;
  } catch (const std::system_error& e) {
    warn(path, e.what());  // no thread to load it on: left out like any unusable file
  }
  return nullptr;
}

std::size_t LutCache::size() const {
  std::lock_guard lock(entries_->mutex);
  return entries_->tables.size();
}

void LutCache::wait_for_loads() const {
  std::unique_lock lock(entries_->mutex);
  entries_->done.wait(lock, [this] { return entries_->loading == 0; });
}

}  // namespace zelvan::studio
