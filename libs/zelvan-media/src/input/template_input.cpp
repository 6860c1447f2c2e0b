// Template inputs: a template file with stored field values, and the title on air in the title
// designer, followed over HTTP.
#include <optional>
#include <thread>

#include "input/title_inputs.hpp"
#include "zelvan/media/http.hpp"
#include "zelvan/media/on_air_document.hpp"
#include "zelvan/media/render.hpp"

namespace zelvan::media {
namespace {

using Clock = std::chrono::steady_clock;
using StopFlag = std::shared_ptr<const std::atomic<bool>>;

constexpr auto frame_interval = std::chrono::milliseconds(33);
constexpr auto live_poll_interval = std::chrono::milliseconds(100);

float seconds_since(Clock::time_point start) {
  return std::chrono::duration<float>(Clock::now() - start).count();
}

FieldValues to_field_values(const std::map<std::string, std::string>& values) {
  return FieldValues(values.begin(), values.end());
}

Result<Template> load_template(const std::filesystem::path& path) {
  auto loaded = Template::load(path);
  if (!loaded) return std::move(loaded).error().context(path_display_text(path));
  return loaded;
}

void draw(InputRuntime& input, const Template& tmpl, const FieldValues& values, const Timeline& timeline) {
  if (auto frame = render_timeline(tmpl, values, input.width, input.height, timeline))
    input.set_frame(std::move(frame).value());
}

using SharedDocument = std::shared_ptr<const OnAirDocument>;

// The latest on-air document read, shared by a live input's two threads: a new pointer only when
// the document changed.
struct LiveSlot {
  std::mutex mutex;
  SharedDocument latest;  // guarded by mutex
};

void poll_live(std::string url, StopFlag stop, std::weak_ptr<InputRuntime> weak, std::shared_ptr<LiveSlot> slot) {
  HttpClient client;
  OnAirReader reader;
  while (!stop->load()) {
    {
      const auto input = weak.lock();
      if (!input) return;
      auto body = client.get_text(url);
      // A refused document leaves the picture on air; the error text says why.
      auto read = body ? reader.read(std::move(body).value()) : OnAirReader::Read(std::move(body).error());
      if (!read) {
        input->set_error(read.error().to_string());
      } else {
        input->set_error(std::nullopt);
        const std::lock_guard lock(slot->mutex);
        slot->latest = std::move(read).value();
      }
    }
    std::this_thread::sleep_for(live_poll_interval);
  }
}

// What the live render thread remembers between its cycles.
class LiveTake {
 public:
  void show(InputRuntime& input, SharedDocument shared) {
    const OnAirDocument& document = *shared;
    const auto now = Clock::now();
    const bool was_visible = previous_ && previous_->visible;
    if (document.visible && !was_visible) {
      take_in_ = now;
      take_out_.reset();
    } else if (was_visible && !document.visible) {
      take_out_ = now;
    }
    const auto since = [&](const std::optional<Clock::time_point>& t) {
      return t ? std::optional(std::chrono::duration<float>(now - *t).count()) : std::nullopt;
    };
    const Timeline timeline{since(take_in_), since(take_out_), now_ms()};
    const bool changed = previous_ != shared;
    const bool needs = document.tmpl.needs_redraw(timeline.in_elapsed, timeline.out_elapsed);
    // A visible title is drawn once more after its entry ends, so it never stays frozen short of
    // its place when the last frame of the entry came early.
    if (document.visible ? changed || needs || !settled_ : take_out_ && needs) {
      draw(input, document.tmpl, document.values, timeline);
      blank_shown_ = false;
      settled_ = !needs;
    } else if (!document.visible && !blank_shown_) {
      show_nothing(input);
      blank_shown_ = true;
    }
    previous_ = std::move(shared);
  }

 private:
  std::optional<Clock::time_point> take_in_;
  std::optional<Clock::time_point> take_out_;
  SharedDocument previous_;
  bool blank_shown_ = true;
  bool settled_ = false;  // the latest drawing showed the title at rest
};

void render_live(StopFlag stop, std::weak_ptr<InputRuntime> weak, std::shared_ptr<LiveSlot> slot) {
  LiveTake take;
  while (!stop->load()) {
    {
      const auto input = weak.lock();
      if (!input) return;
      SharedDocument document;
      {
        const std::lock_guard lock(slot->mutex);
        document = slot->latest;
      }
      if (document) take.show(*input, std::move(document));
    }
    std::this_thread::sleep_for(frame_interval);
  }
}

}  // namespace

void InputRuntime::draw_shown_template(const Timeline& timeline) {
  if (template_) draw(*this, template_->tmpl, template_->values, timeline);
}

// The template drawn once; a render thread while it enters or shows a ticker or clock.
Status SourceKindDescriptor<SourceKind::Template>::build(const std::shared_ptr<InputRuntime>& input,
                                                         const SourceKind::Template& kind) {
  auto tmpl = load_template(kind.path);
  if (!tmpl) return std::move(tmpl).error();
  const auto start = Clock::now();
  const bool animates = tmpl->needs_redraw(0.0f, std::nullopt);
  {
    const std::lock_guard lock(input->template_mutex_);
    input->template_ = InputRuntime::ShownTemplate{std::move(tmpl).value(), to_field_values(kind.values)};
    input->draw_shown_template(Timeline{0.0f, std::nullopt, now_ms()});
  }
  if (!animates) return ok_status();
  // The render thread redraws the template every 33 ms, timed from `start`, while it enters or
  // shows a ticker or clock; it holds the runtime only for one cycle.
  std::thread([start, stop = input->stop_flag(), weak = std::weak_ptr(input)] {
    while (!stop->load()) {
      {
        const auto input = weak.lock();
        if (!input) return;
        const std::lock_guard lock(input->template_mutex_);
        if (!input->template_) return;
        const float t = seconds_since(start);
        const bool entering = input->template_->tmpl.needs_redraw(t, std::nullopt);
        input->draw_shown_template(Timeline{t, std::nullopt, now_ms()});
        // Without tickers or clocks the thread ends once the title has entered; this last frame,
        // drawn after the entry, shows it fully in place however late the previous one came.
        if (!entering) return;
      }
      std::this_thread::sleep_for(frame_interval);
    }
  }).detach();
  return ok_status();
}

Status InputRuntime::set_template_values(const std::filesystem::path& path,
                                         const std::map<std::string, std::string>& values) {
  auto tmpl = Template::load(path);
  if (!tmpl) {
    Error cause = std::move(tmpl).error();
    // Kept as the error text too: a refused change must not pass unseen.
    set_error(Error(cause).context(path_display_text(path)).to_string());
    return cause;
  }
  {
    const std::lock_guard lock(template_mutex_);
    template_ = ShownTemplate{std::move(tmpl).value(), to_field_values(values)};
    draw_shown_template(Timeline{std::nullopt, std::nullopt, now_ms()});
  }
  set_error(std::nullopt);
  return ok_status();
}

// A transparent picture now, then a poll thread and a render thread following the title on air.
Status SourceKindDescriptor<SourceKind::TemplateLive>::build(const std::shared_ptr<InputRuntime>& input,
                                                             const SourceKind::TemplateLive& kind) {
  show_nothing(*input);
  auto slot = std::make_shared<LiveSlot>();
  std::thread(poll_live, kind.url, input->stop_flag(), std::weak_ptr(input), slot).detach();
  std::thread(render_live, input->stop_flag(), std::weak_ptr(input), slot).detach();
  return ok_status();
}

}  // namespace zelvan::media
