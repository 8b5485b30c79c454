// The outgoing side of one simulated-scale connection: pieces of a reply go
// out in order, some after a pause (so a PC sees replies split over several
// arrivals), and a piece may end the connection.
#pragma once

#include <QByteArray>

#include <deque>
#include <functional>

class QObject;

namespace fakescale {

struct PacedPiece {
  QByteArray bytes;
  int pauseMs = 0;    // waited before the bytes go out
  bool close = false; // ends the connection instead of writing
};

class PacedWriter {
public:
  using Writer = std::function<void(const QByteArray&)>;
  using Closer = std::function<void()>;

  // context owns the pause timers: they die with it.
  PacedWriter(QObject* context, Writer write, Closer close);

  void Queue(PacedPiece piece);

private:
  void WriteQueued();

  QObject* m_context;
  Writer m_write;
  Closer m_close;
  std::deque<PacedPiece> m_outgoing;
  bool m_pausing = false;
};

}  // namespace fakescale
