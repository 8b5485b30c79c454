/*
 * Sends queued pieces in order from one loop, which stops at a pause and is entered again by that
 * pause's timer; pieces queued meanwhile wait their turn.
 */
#include "tests/fakescale/PacedWriter.h"

#include <QObject>
#include <QTimer>

namespace fakescale {

PacedWriter::PacedWriter(QObject* context, Writer write, Closer close)
    : m_context(context), m_write(std::move(write)), m_close(std::move(close))
{
}

void PacedWriter::Queue(PacedPiece piece)
{
  m_outgoing.push_back(std::move(piece));
  WriteQueued();
}

void PacedWriter::WriteQueued()
{
  while (!m_pausing && !m_outgoing.empty()) {
    PacedPiece& next = m_outgoing.front();
    if (next.pauseMs > 0) {
      m_pausing = true;
      QTimer::singleShot(next.pauseMs, m_context, [this] {
        m_pausing = false;
        WriteQueued();
      });
      // The piece stays at the front with its pause spent, so the timer's call writes or closes
      // instead of waiting again.
      next.pauseMs = 0;
      return;
    }
    if (next.close) {
      m_outgoing.clear();
      m_close();
      return;
    }
    // Taken off the queue first: the writer may queue more (or close) itself.
    const QByteArray bytes = std::move(next.bytes);
    m_outgoing.pop_front();
    m_write(bytes);
  }
}

}  // namespace fakescale
