// Reads a device in chunks on a thread of its own, a few chunks ahead of the
// one who takes them: the XML parser's thread, the slower side of an open,
// then spends no time in the kernel copying the file. Letting go of the
// object stops and joins the thread. With no chunks ahead the taker reads
// for itself and no thread is started: for bytes already in memory, or a
// file so short that the thread would cost more than it saves.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

class ReadAhead {
public:
  // Starts reading device (which no one else touches from now on) in
  // chunks of chunkBytes, at most ahead chunks before the taker (0: none,
  // each read made by the taker).
  ReadAhead(std::unique_ptr<QIODevice> device, std::size_t chunkBytes, std::size_t ahead);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next chunk, swapped into chunk (whose bytes are kept for a later
  // read): the bytes read, 0 at the end, -1 when the device could not be
  // read; the same again once there is nothing more to read.
  long long Next(std::vector<char>& chunk);

private:
  struct Chunk {
    std::vector<char> bytes;
    long long got = 0;
  };
  void Run();
  // Chunks left ready when the reader starts again.
  std::size_t RefillAt() const { return m_ahead / 2; }

  std::unique_ptr<QIODevice> m_device;
  const std::size_t m_chunkBytes;
  const std::size_t m_ahead;
  std::mutex m_lock;
  std::condition_variable m_read;  // a chunk was read, or the reading ended
  std::condition_variable m_taken; // room for another, or the stop
  std::deque<Chunk> m_ready;
  std::vector<std::vector<char>> m_spare;
  long long m_last = 0; // what the last read gave, once reading has ended
  bool m_ended = false;
  bool m_stop = false;
  const bool m_ownThread;
  std::thread m_thread;
};
