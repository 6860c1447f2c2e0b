#pragma once
// The bus watcher of an output: one detached thread that follows the pipeline's bus until end of
// stream, an error or the output's end, and between messages looks at the sinks (whether a
// stream is received, whether a recording's file is still there, the recording's length).
#include <atomic>
#include <memory>
#include <spdlog/logger.h>

#include "output/status_cell.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::media::output {

// Starts the watcher; it holds the bus, a weak reference to the pipeline, the `closed` flag and
// the status.
void watch_bus(gst::Bus bus, std::shared_ptr<StatusCell> status, std::shared_ptr<std::atomic<bool>> closed,
               GstElement* pipeline, OutputTarget target, std::shared_ptr<spdlog::logger> log);

}  // namespace zelvan::media::output
