// What the block-link side of a simulated scale shares between the test's
// thread (which sets it up and inspects it) and the scale's thread (which
// serves the PCs).
#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <deque>
#include <map>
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
  StallMidFile,        // the sent file stops halfway, for good or for stallMs;
                       // the connection stays
  DropMidFile,         // the sent file stops halfway and the connection is closed
  NakAfterFile,        // a received file is answered with NAK
  StrayAfterFile,      // a received file is answered with '?'
  NoAnswer,            // a received file is not answered
  DropWhileReceiving,  // the connection is closed once dropAtBytes of the
                       // PC's file have come (0: as it starts)
  Pass,                // nothing goes wrong: the faults queued behind it
                       // wait for a later request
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

// Remote message codes of a backup (the scale sends) and a restore (it takes).
namespace remotecode {
inline constexpr int kSendPLUs = 1;
inline constexpr int kTakePLUs = 2;
inline constexpr int kSendSystemData = 3;
inline constexpr int kTakeSystemData = 4;
inline constexpr int kSendMachineData = 5;
inline constexpr int kTakeMachineData = 6;
inline constexpr int kSendWizardData = 12;
inline constexpr int kTakeWizardData = 13;
}  // namespace remotecode

// A file a PC sent, with the remote code that asked the scale to take it
// (0: the scale started the transfer itself).
struct ReceivedBlockFile {
  int remoteCode = 0;
  QByteArray bytes;
  bool operator==(const ReceivedBlockFile&) const = default;
};

class BlockLinkState {
public:
  BlockLinkState();

  BlockFaultQueue faults;
  std::atomic<int> writeSize{0};        // bytes per write of a sent file; 0 whole
  std::atomic<int> writePauseMs{0};     // between those writes
  std::atomic<int> splitPauseMs{50};    // between the pieces of a split reply
  std::atomic<int> stallMs{0};          // StallMidFile resumes after this; 0 never
  std::atomic<int> endPauseMs{0};       // before the DC4 that ends a sent file
  std::atomic<int> answerPauseMs{0};    // before the answer to a file taken
  // How a scale takes a file the PC sends: at most readRate bytes a second
  // (0: as fast as they come), and nothing more once readStopAt bytes of it
  // have been taken (-1: it never stops), as a scale busy with something else
  // does; the connection stays.
  std::atomic<int> readRate{0};
  std::atomic<qint64> readStopAt{-1};
  std::atomic<qint64> dropAtBytes{0};   // of a DropWhileReceiving fault
  // A file taken whole under a remote code becomes the one the scale sends
  // for the code before it (PLUs: taken under 2, sent under 1), as a scale
  // holds what it is sent, and the one it sends when asked for all its data
  // (code 3): the newest data it holds. The mode letter the PC put in the
  // header is an instruction, not data: the file is held without it.
  std::atomic<bool> keepTakenFiles{false};

  void SetVersionReply(const QByteArray& reply);  // empty: no reply
  QByteArray VersionReply() const;
  // The file every request sends unless its remote code has one of its own.
  void SetFileToSend(const QByteArray& file);
  // The file for one remote code; empty: the code sends the common one again.
  void SetFileToSend(int remoteCode, const QByteArray& file);
  QByteArray FileToSend(int remoteCode = 0) const;

  void AddReceivedFile(int remoteCode, const QByteArray& file);
  QList<QByteArray> ReceivedFiles() const;
  QList<ReceivedBlockFile> ReceivedFilesByCode() const;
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
  std::map<int, QByteArray> m_filesByCode;
  QList<ReceivedBlockFile> m_receivedFiles;
  QList<QByteArray> m_commands;
  QList<QByteArray> m_remoteMessages;
  int m_acks = 0;
};

}  // namespace fakescale
