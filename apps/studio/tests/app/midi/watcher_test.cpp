// The watcher on real device-like files in a temporary folder: FIFOs, which the test writes
// (a reader's blocking open waits for the writer; closing the writer is end of file), and a
// pseudo-terminal in raw mode, whose master closed is a read error on the reader's side.
#include "app/midi/watcher.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio::midi {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto scan_interval = 20ms;
constexpr auto deadline = 20s;  // generous: only a broken watcher waits this long
constexpr auto poll_step = 2ms;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() { close(); }
  void close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  int get() const { return fd_; }
  void write(const std::vector<std::uint8_t>& bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int fd_;
};

class MidiWatcherTest : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    folder = root() / "snd";
    fs::create_directories(folder);
  }
  void TearDown() override {
    stop.request_stop();
    // Readers still waiting in open for a writer get one and its end of file.
    for (const auto& fifo : fifos) Fd(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    TempEnv::TearDown();
  }

  void start_watcher() { start(folder, scan_interval, events, stop.get_token()); }

  fs::path make_fifo(const std::string& name) {
    const auto path = folder / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    fifos.push_back(path);
    return path;
  }

  // Opens the FIFO for writing once a reader has opened it.
  static Fd open_writer(const fs::path& fifo) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
      Fd fd(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (fd.get() >= 0) {
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
        return fd;
      }
      if (errno != ENXIO) break;
      std::this_thread::sleep_for(poll_step);
    }
    ADD_FAILURE() << "no reader opened " << fifo;
    return Fd();
  }

  // How many descriptors of this process (readers' and the test's) have the file open.
  static int open_count(const fs::path& file) {
    int count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(fd.path(), error) == file) ++count;
    }
    return count;
  }
  // Waits until exactly `count` descriptors have the file open.
  static void wait_for_open_count(const fs::path& file, int count) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (open_count(file) != count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(poll_step);
    ASSERT_EQ(open_count(file), count) << file;
  }
  // Waits until only the test's own writers are left.
  static void wait_until_closed(const fs::path& file, int writers = 0) { wait_for_open_count(file, writers); }

  // The names received so far, once there are at least `count` of them.
  std::vector<std::string> receive(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (received.size() < count && std::chrono::steady_clock::now() < until) {
      for (auto& name : events->drain()) received.push_back(std::move(name));
      if (received.size() < count) std::this_thread::sleep_for(poll_step);
    }
    return std::exchange(received, {});
  }

  fs::path folder;
  std::vector<fs::path> fifos;
  std::shared_ptr<EventQueue> events = std::make_shared<EventQueue>();
  std::stop_source stop;
  std::vector<std::string> received;
};

TEST_F(MidiWatcherTest, SendsTheNamesOfADeviceInOrder) {
  const auto fifo = make_fifo("midiC9D0");
  make_fifo("seq");  // not a raw MIDI device: never opened
  start_watcher();
  const auto writer = open_writer(fifo);
  writer.write({0x90, 0x3C});
  writer.write({0x40, 0x3E, 0x40, 0xF8, 0xB1, 0x07, 0x7F});
  writer.write({0xC0, 0x05, 0x80, 0x3C, 0x00, 0x9F, 0x01, 0x01});
  EXPECT_EQ(receive(5), (std::vector<std::string>{"note 1 60", "note 1 62", "cc 2 7", "program 1 5", "note 16 1"}));
  EXPECT_EQ(open_count(folder / "seq"), 0);
}

TEST_F(MidiWatcherTest, PicksUpADeviceThatAppearsLater) {
  const auto first = make_fifo("midiC1D0");
  start_watcher();
  const auto first_writer = open_writer(first);  // the first scan is done
  const auto later = make_fifo("midiC9D0");
  const auto writer = open_writer(later);
  writer.write({0x90, 0x3C, 0x40});
  EXPECT_EQ(receive(1), std::vector<std::string>{"note 1 60"});
}

TEST_F(MidiWatcherTest, ReadsADeviceAgainAfterItIsPluggedBackIn) {
  const auto fifo = make_fifo("midiC9D0");
  start_watcher();
  auto writer = open_writer(fifo);
  writer.write({0x90, 0x3C, 0x40});
  EXPECT_EQ(receive(1), std::vector<std::string>{"note 1 60"});

  writer.close();  // unplugged: the reader reads end of file
  wait_until_closed(fifo);
  writer = open_writer(fifo);
  writer.write({0x90, 0x3E, 0x40});
  EXPECT_EQ(receive(1), std::vector<std::string>{"note 1 62"});
}

struct Pty {
  Fd master;
  Fd slave;
  std::string slave_path;
};

Pty open_raw_pty() {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios mode{};
  ::tcgetattr(slave, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(slave, TCSANOW, &mode);
  return {Fd(master), Fd(slave), name};
}

TEST_F(MidiWatcherTest, ADeviceThatFailsIsTriedAgain) {
  auto pty = open_raw_pty();
  const auto link = folder / "midiC0D0";
  fs::create_symlink(pty.slave_path, link);
  start_watcher();
  pty.master.write({0xB0, 0x01, 0x7F});
  EXPECT_EQ(receive(1), std::vector<std::string>{"cc 1 1"});

  // The master closed is a read error for the reader; the device then comes back as another
  // terminal behind the same path.
  pty.master.close();
  pty.slave.close();
  wait_until_closed(pty.slave_path);
  auto again = open_raw_pty();
  const auto new_link = folder / "new";
  fs::create_symlink(again.slave_path, new_link);
  fs::rename(new_link, link);
  again.master.write({0xB0, 0x02, 0x7F});
  EXPECT_EQ(receive(1), std::vector<std::string>{"cc 1 2"});
}

TEST_F(MidiWatcherTest, TwoDevicesInterleaveWithoutLosingNames) {
  constexpr int notes = 300;
  const auto first = make_fifo("midiC1D0");
  const auto second = make_fifo("midiC2D0");
  start_watcher();
  auto play = [](const fs::path& fifo, std::uint8_t status) {
    const auto writer = open_writer(fifo);
    for (int i = 0; i < notes; ++i) writer.write({status, static_cast<std::uint8_t>(i % 128), 0x40});
  };
  std::thread one(play, first, 0x90);
  std::thread two(play, second, 0x91);
  one.join();
  two.join();

  const auto names = receive(2 * notes);
  std::vector<std::string> channel_one;
  std::vector<std::string> channel_two;
  std::vector<std::string> expected_one;
  std::vector<std::string> expected_two;
  for (const auto& name : names) (name.starts_with("note 1 ") ? channel_one : channel_two).push_back(name);
  for (int i = 0; i < notes; ++i) {
    expected_one.push_back("note 1 " + std::to_string(i % 128));
    expected_two.push_back("note 2 " + std::to_string(i % 128));
  }
  EXPECT_EQ(channel_one, expected_one);
  EXPECT_EQ(channel_two, expected_two);
}

TEST_F(MidiWatcherTest, ReadersEndWhenTheQueueIsGone) {
  const auto fifo = make_fifo("midiC9D0");
  start_watcher();
  const auto writer = open_writer(fifo);
  // The writer's open returns while the reader may still be inside its own; counting before its
  // descriptor exists would see the file closed already.
  wait_for_open_count(fifo, 2);
  events.reset();
  writer.write({0x90, 0x3C, 0x40});
  wait_until_closed(fifo, 1);
}

}  // namespace
}  // namespace zelvan::studio::midi
