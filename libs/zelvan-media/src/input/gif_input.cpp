#include "input/gif_input.hpp"

#include <array>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "zelvan/base/file_read.hpp"
#include "zelvan/picture/gif_animation.hpp"

namespace zelvan::media {

namespace {

using namespace std::chrono_literals;

// The same bound as for a picture file, and room for a long animation at a small size.
constexpr std::uint64_t max_gif_file_bytes = 256ull << 20;
constexpr std::uint64_t max_gif_picture_bytes = 512ull << 20;
constexpr auto stop_check = 100ms;

// Shows the pictures in turn, each for its time, until the input stops or is gone. Holds the
// runtime only while it hands one picture over.
void run_animation(std::shared_ptr<const std::vector<picture::GifPicture>> pictures,
                   std::shared_ptr<const std::atomic<bool>> stop, std::weak_ptr<InputRuntime> weak) {
  auto due = std::chrono::steady_clock::now();
  for (std::size_t i = 0; !stop->load(); i = (i + 1) % pictures->size()) {
    {
      const auto input = weak.lock();
      if (!input) return;
      if (auto fitted = input->fit_picture((*pictures)[i].picture)) input->set_frame(std::move(fitted).value());
    }
    due += (*pictures)[i].shown_for;
    while (!stop->load() && std::chrono::steady_clock::now() < due)
      std::this_thread::sleep_until(std::min(due, std::chrono::steady_clock::now() + stop_check));
  }
}

}  // namespace

bool is_gif_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 6> head{};
  in.read(head.data(), head.size());
  return in.gcount() == static_cast<std::streamsize>(head.size()) && picture::looks_like_gif({head.data(), head.size()});
}

Status build_gif(const std::shared_ptr<InputRuntime>& input, const std::filesystem::path& path) {
  const auto bytes = read_file_bounded(path, {max_gif_file_bytes});
  if (!bytes) return Error(bytes.error()).context(path.string());
  auto pictures = picture::decode_gif_animation(*bytes, max_gif_picture_bytes);
  if (!pictures) return std::move(pictures).error().context(path.string());
  if (pictures->size() == 1) {
    auto fitted = input->fit_picture(pictures->front().picture);
    if (!fitted) return std::move(fitted).error().context(path.string());
    input->set_frame(std::move(fitted).value());
    return ok_status();
  }
  std::thread(run_animation, std::make_shared<const std::vector<picture::GifPicture>>(std::move(pictures).value()),
              input->stop_flag(), std::weak_ptr<InputRuntime>(input))
      .detach();
  return ok_status();
}

}  // namespace zelvan::media
