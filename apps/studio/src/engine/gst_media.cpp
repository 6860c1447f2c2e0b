/*
 * Adapts the media library's runtimes to the interfaces the engine works with. GstMedia starts
 * inputs, outputs and headphones and hands each back in a wrapper, which forwards later calls to
 * the object it holds. Title and template changes are the exception: they are queued as jobs on
 * the input's runtime. A failed start of an output or the headphones comes back as an error, while
 * start_input has no room for one in its return type, so trouble with an input is read through
 * error().
 */
#include "engine/gst_media.hpp"

#include <utility>

#include "engine/gst_headphones.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::studio {
namespace {

class GstInput final : public MediaInput {
 public:
  explicit GstInput(std::shared_ptr<media::InputRuntime> runtime) : runtime_(std::move(runtime)) {}

  void play() override { runtime_->play(); }
  void pause() override { runtime_->pause(); }
  void restart() override { runtime_->restart(); }
  void seek_fraction(float fraction) override { runtime_->seek_fraction(fraction); }
  void step(std::int32_t step) override { runtime_->step(step); }
  std::optional<Position> position() const override { return runtime_->position(); }
  bool playing() const override { return runtime_->playing(); }
  void stop() override { runtime_->stop(); }

  void set_looping(bool looping) override { runtime_->looping = looping; }
  // Titles and templates are drawn on the runtime's builder thread, behind its build and earlier
  // changes, so the interface never waits for a file or a drawing.
  void set_title(const media::TitleSpec& spec) override {
    // The job owns a copy of the spec, because it may run after the caller's object is gone.
    runtime_->queue_job([spec](media::InputRuntime& input) { input.set_title(spec); });
  }
  // A refused file is kept as the input's error text by the runtime, so the result is not needed here.
  void set_template_values(const std::filesystem::path& path, const std::map<std::string, std::string>& values) override {
    // Both arguments are copied into the job too, which can outlive the caller's references.
    runtime_->queue_job(
        [path, values](media::InputRuntime& input) { (void)input.set_template_values(path, values); });
  }

  picture::SharedFrame frame() const override { return runtime_->frame(); }
  picture::SharedFrame frame_at(std::chrono::steady_clock::time_point when, std::chrono::nanoseconds lead) override {
    return runtime_->frame_at(when, lead);
  }
  std::optional<picture::PackedColor> solid_color() const override { return runtime_->solid_color(); }
  void mix_audio_until(std::chrono::steady_clock::time_point end, std::span<float> out, float gain) override {
    runtime_->mix_audio_until(end, out, gain);
  }
  // Reads and clears the flag in one atomic step, so an end is reported once, and one set just
  // after the exchange stays for the next call.
  bool take_end_notice() override { return runtime_->ended.exchange(false); }

  std::optional<std::string> error() const override { return runtime_->error(); }
  bool has_audio() const override { return runtime_->has_audio; }
  std::optional<Item> item() const override {
    // Read once, so that the zero check and the returned Item use the same count even if the
    // runtime changes it meanwhile.
    const std::uint32_t count = runtime_->item_count;
    if (count == 0) return std::nullopt;
    return Item{runtime_->item_index, count};
  }

 private:
  std::shared_ptr<media::InputRuntime> runtime_;
};

// Holds its output by value, so the output lives exactly as long as this wrapper.
class GstOutput final : public MediaOutput {
 public:
  explicit GstOutput(media::Output output) : output_(std::move(output)) {}

  void push(const picture::SharedFrame& frame, std::span<const float> sound,
            std::chrono::steady_clock::time_point at) override {
    output_.push(frame, sound, at);
  }
  void stop() override { output_.stop(); }
  media::OutputStatus status() const override { return output_.status(); }
  const media::OutputTarget& target() const override { return output_.target(); }
  std::chrono::steady_clock::time_point started() const override { return output_.started(); }

 private:
  media::Output output_;
};

class GstMedia final : public Media {
 public:
  std::shared_ptr<MediaInput> start_input(const media::SourceKind& kind, std::uint32_t width,
                                          std::uint32_t height) override {
    return std::make_shared<GstInput>(media::InputRuntime::start(kind, width, height));
  }

  Result<std::unique_ptr<MediaOutput>> start_output(const media::OutputConfig& config,
                                                           const media::OutputTarget& target) override {
    auto output = media::Output::start_with(target, config);
    // On failure only the error is passed on and no wrapper is made; on success the output is
    // moved out of the result into one.
    if (!output) return std::move(output).error();
    return std::unique_ptr<MediaOutput>(std::make_unique<GstOutput>(std::move(*output)));
  }

  Result<std::unique_ptr<MediaHeadphones>> start_headphones() override {
    // The qualification is needed: inside the class, plain start_headphones would name this
    // member, which takes no text.
    auto started = studio::start_headphones(headphone_pipeline_text());
    if (!started) return std::move(started).error();
    return std::unique_ptr<MediaHeadphones>(std::move(*started));
  }
};

}  // namespace

std::shared_ptr<Media> gstreamer_media() { return std::make_shared<GstMedia>(); }

}  // namespace zelvan::studio
