// What the text-command side of a simulated scale shares between the test's
// thread (which sets it up and inspects it) and the scale's thread (which
// serves the connections).
#pragma once

#include "tests/fakescale/Fault.h"
#include "tests/fakescale/TextCommandFirmware.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <map>
#include <mutex>

namespace fakescale {

class TextCommandState {
public:
  TextCommandState();

  FaultQueue faults;                  // used up one per command received
  std::atomic<int> splitPauseMs{50};  // between the pieces of a split reply
  std::atomic<int> splitSize{4};      // bytes per piece of a split reply

  // Programs, images and TFTP transfers of the scale.
  TextCommandFirmware firmware;

  // The answer to a verb; empty: the verb gets none. A reply set for
  // ":WHICHEXE:" takes the place of the running program's word until cleared.
  void SetReply(const QByteArray& verb, const QByteArray& reply);
  QByteArray Reply(const QByteArray& verb) const;
  bool HasReply(const QByteArray& verb) const;
  // Back to the scale's own answer (none for a verb it does not know).
  void ClearReply(const QByteArray& verb);

  // The configuration string ":VLDSETCONFIG:" stores and ":VLDCONFIGGET:"
  // answers (TextCommandService.h has the default).
  void SetConfig(const QByteArray& config);
  QByteArray Config() const;

  // The memory a dump reads: bytes from a base address on.
  struct MemoryImage {
    quint32 base = 0;
    QByteArray bytes;
  };
  void SetMemory(quint32 base, const QByteArray& bytes);
  MemoryImage Memory() const;

  // Every whole command received, exactly as it came (verb, arguments, NULs).
  void LogCommand(const QByteArray& command);
  QList<QByteArray> Commands() const;
  void ClearCommands();

private:
  mutable std::mutex m_mutex;
  std::map<QByteArray, QByteArray> m_replies;
  QList<QByteArray> m_commands;
  QByteArray m_config;
  MemoryImage m_memory;
};

}  // namespace fakescale
