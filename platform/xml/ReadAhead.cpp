/*
 * Passes chunks from a reader thread to one taker through a queue under a lock. Buffers go round:
 * Next leaves the caller's old bytes in a spare list, and Run takes them for a later read. The
 * closing result, 0 or -1, is queued behind the data, so what was read before it is still
 * delivered first. Without the thread, Next reads the device directly.
 */
#include "platform/xml/ReadAhead.h"

#include <QIODevice>

#include <utility>

ReadAhead::ReadAhead(std::unique_ptr<QIODevice> device, std::size_t chunkBytes, std::size_t ahead)
  : m_device(std::move(device)), m_chunkBytes(chunkBytes), m_ahead(ahead), m_ownThread(ahead > 0)
{
  if (m_ownThread)
    m_thread = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead()
{
  if (!m_ownThread)
    return;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Set under the lock, so the reader cannot miss it between testing its condition and falling
    // asleep.
    m_stop = true;
  }
  m_taken.notify_all();
  // Waits for a read in progress to return; the device is destroyed only afterwards.
  m_thread.join();
}

long long ReadAhead::Next(std::vector<char>& chunk)
{
  if (!m_ownThread) {
    if (m_ended)
      return m_last;
    chunk.resize(m_chunkBytes);
    const long long got = m_device->read(chunk.data(), static_cast<qint64>(m_chunkBytes));
    if (got <= 0) {
      m_last = got < 0 ? -1 : 0;
      m_ended = true;
      return m_last;
    }
    return got;
  }
  std::unique_lock<std::mutex> hold(m_lock);
  m_read.wait(hold, [this] { return !m_ready.empty() || m_ended; });
  if (m_ready.empty())
    return m_last;
  Chunk next = std::move(m_ready.front());
  m_ready.pop_front();
  std::swap(chunk, next.bytes);
  m_spare.push_back(std::move(next.bytes));
  // With 4 chunks ahead, taking one of 4 leaves 3 and the reader sleeps on; the next leaves 2 and
  // wakes it.
  const bool refill = m_ready.size() <= RefillAt();
  hold.unlock();
  if (refill)
    m_taken.notify_one();
  return next.got;
}

void ReadAhead::Run()
{
  for (;;) {
    Chunk chunk;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      // Full: the reader sleeps until half the chunks are taken, so that
      // each wake-up (dear where threads run on virtual processors) reads
      // several chunks, not one.
      if (m_ready.size() >= m_ahead)
        m_taken.wait(hold, [this] { return m_stop || m_ready.size() <= RefillAt(); });
      if (m_stop)
        return;
      if (!m_spare.empty()) {
        chunk.bytes = std::move(m_spare.back());
        m_spare.pop_back();
      }
    }
    // Full size even after a short read: only the count in got tells how many bytes are valid.
    chunk.bytes.resize(m_chunkBytes);
    chunk.got = m_device->read(chunk.bytes.data(), static_cast<qint64>(m_chunkBytes));
    const bool last = chunk.got <= 0;
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      if (last) {
        m_last = chunk.got < 0 ? -1 : 0;
        m_ended = true;
      }
      m_ready.push_back(std::move(chunk));
    }
    m_read.notify_one();
    if (last)
      return;
  }
}
