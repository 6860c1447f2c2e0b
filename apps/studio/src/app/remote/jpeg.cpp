#include "app/remote/jpeg.hpp"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace zelvan::studio::remote {
namespace {

constexpr int quality = 70;

// One encoder per thread: making one costs more than a small picture's encoding.
tjhandle thread_encoder() {
  thread_local const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  return handle.get();
}

}  // namespace

std::optional<std::string> jpeg(const picture::Frame& frame) {
  const std::uint64_t width = frame.width;
  const std::uint64_t height = frame.height;
  if (width == 0 || height == 0 || width > INT_MAX / 4 || height > INT_MAX) return std::nullopt;
  if (frame.data.size() < width * height * 4) return std::nullopt;
  const tjhandle encoder = thread_encoder();
  if (!encoder) return std::nullopt;
  // RGBX reads four bytes a pixel and ignores the fourth, which drops alpha without a copy.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(encoder, frame.data.data(), static_cast<int>(width), 0, static_cast<int>(height),
                                 TJPF_RGBX, &out, &size, TJSAMP_420, quality, TJFLAG_FASTDCT);
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
  if (failed != 0 || !out) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace zelvan::studio::remote
