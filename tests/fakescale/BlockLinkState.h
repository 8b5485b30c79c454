// What the block-link side of a simulated scale shares between the test's
// thread (which sets it up and inspects it) and the scale's thread (which
// serves the PCs).
#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace fakescale {

// Ways the scale misbehaves on the block link. Each is used up by one
// request: a version query, a remote message, or a transfer the scale starts.
enum class BlockFault {
  None,
  Silent,              // no answer, no transfer
  SplitReply,          // the version reply goes out in two writes, a pause apart
  SixEsc,              // six ESC before the start code
  OneEsc,              // one ESC before the start code
  BadCheckByte,        // the sent file's first check byte is wrong
  WrongEndByte,        // '?' instead of the DC4 after the sent file
  StallMidFile,        // the sent file stops halfway; the connection stays
  DropMidFile,         // the sent file stops halfway and the connection is closed
  NakAfterFile,        // a received file is answered with NAK
  StrayAfterFile,      // a received file is answered with '?'
  NoAnswer,            // a received file is not answered
  DropWhileReceiving,  // the connection is closed as the PC's file starts
};

class BlockFaultQueue {
public:
  void Add(BlockFault fault, int times);
  BlockFault Take();
  void Clear();

private:
  std::mutex m_mutex;
  std::deque<std::pair<BlockFault, int>> m_faults;
};

class BlockLinkState {
public:
  BlockLinkState();

  BlockFaultQueue faults;
  std::atomic<int> writeSize{0};        // bytes per write of a sent file; 0 whole
  std::atomic<int> writePauseMs{0};     // between those writes
  std::atomic<int> splitPauseMs{50};    // between the pieces of a split reply

  void SetVersionReply(const QByteArray& reply);  // empty: no reply
  QByteArray VersionReply() const;
  void SetFileToSend(const QByteArray& file);
  QByteArray FileToSend() const;

  void AddReceivedFile(const QByteArray& file);
  QList<QByteArray> ReceivedFiles() const;
  void LogCommand(const QByteArray& command);
  QList<QByteArray> Commands() const;
  void LogRemoteMessage(const QByteArray& message);
  void AppendToLastRemoteMessage(char c);
  QList<QByteArray> RemoteMessages() const;
  void CountAck();
  int Acks() const;
  void ClearLogs();

private:
  mutable std::mutex m_mutex;
  QByteArray m_versionReply;
  QByteArray m_fileToSend;
  QList<QByteArray> m_receivedFiles;
  QList<QByteArray> m_commands;
  QList<QByteArray> m_remoteMessages;
  int m_acks = 0;
};

}  // namespace fakescale
