#pragma once
// Reads the raw MIDI devices of a folder and sends their event names (parser.hpp) to the
// interface thread.
//
// A watcher thread, named "midi", lists the folder at once and then after every interval; each
// entry whose name begins with "midiC" and that no reader holds gets a reader thread of its
// own. A reader opens the device read-only and blocking, sends the names of each read right
// after it, and ends at end of file, a read error, or when the receiving end of the queue is
// gone; it then gives its path back, so a controller plugged in again is read at the next
// scan. Nothing is logged or shown: a missing folder or a device that cannot be opened is
// simply tried again at the next scan.
//
// Threads: the watcher and the readers are detached; they share only the set of paths being
// read, behind one mutex, and the queue, which is thread-safe. The queue's owner keeps the only
// strong reference to it: once it lets go, the readers end at their next send and the watcher
// at its next scan.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "app/channel.hpp"

namespace zelvan::studio::midi {

using EventQueue = Channel<std::string>;

// Starts the watcher and returns at once. A stop request ends the watcher (not its readers)
// without waiting for the interval. When the thread cannot be started there is no MIDI input,
// and nothing is reported.
void start(std::filesystem::path folder, std::chrono::milliseconds interval, std::weak_ptr<EventQueue> events,
           std::stop_token stop = {});

}  // namespace zelvan::studio::midi
