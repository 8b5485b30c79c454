/*
 * Holds the settings, the files to send and the logs that two threads share, all behind one mutex.
 * Getters return copies made under the lock, so a caller can go through a list while the other
 * thread appends to it. Faults wait in a queue with a mutex of its own, so taking one does not
 * wait for the files or logs. No method here calls another that locks, and it must stay so:
 * std::mutex is not recursive.
 */
#include "tests/fakescale/BlockLinkState.h"

#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/VersionReply.h"

namespace fakescale {

void BlockFaultQueue::Add(BlockFault fault, int times)
{
  // Take() decrements before it compares with 0, so an entry added with a count of 0 would go to
  // -1 and stay at the front.
  if (times <= 0 || fault == BlockFault::None)
    return;
  std::lock_guard lock(m_mutex);
  m_faults.emplace_back(fault, times);
}

BlockFault BlockFaultQueue::Take()
{
  std::lock_guard lock(m_mutex);
  if (m_faults.empty())
    return BlockFault::None;
  const BlockFault fault = m_faults.front().first;
  // An entry {SixEsc, 2} becomes {SixEsc, 1} on the first call and leaves on the second.
  if (--m_faults.front().second == 0)
    m_faults.pop_front();
  return fault;
}

void BlockFaultQueue::Clear()
{
  std::lock_guard lock(m_mutex);
  m_faults.clear();
}

BlockLinkState::BlockLinkState()
    : m_versionReply(versionreply::DefaultReply()),
      m_fileToSend(blocklink::MakeBlockFile(blocklink::MakeBlockHeader('P', "Veldra Q", "00350 v3.50"),
                                            {"0000000001Apples", "0000000002Pears"}))
{
}

void BlockLinkState::SetVersionReply(const QByteArray& reply)
{
  std::lock_guard lock(m_mutex);
  m_versionReply = reply;
}

QByteArray BlockLinkState::VersionReply() const
{
  std::lock_guard lock(m_mutex);
  return m_versionReply;
}

void BlockLinkState::SetFileToSend(const QByteArray& file)
{
  std::lock_guard lock(m_mutex);
  m_fileToSend = file;
}

void BlockLinkState::SetFileToSend(int remoteCode, const QByteArray& file)
{
  std::lock_guard lock(m_mutex);
  // The entry is erased, not stored empty, because FileToSend() falls back only when the code is
  // absent.
  if (file.isEmpty())
    m_filesByCode.erase(remoteCode);
  else
    m_filesByCode[remoteCode] = file;
}

QByteArray BlockLinkState::FileToSend(int remoteCode) const
{
  std::lock_guard lock(m_mutex);
  const auto own = m_filesByCode.find(remoteCode);
  return own != m_filesByCode.end() ? own->second : m_fileToSend;
}

void BlockLinkState::AddReceivedFile(int remoteCode, const QByteArray& file)
{
  std::lock_guard lock(m_mutex);
  m_receivedFiles.append({remoteCode, file});
}

QList<QByteArray> BlockLinkState::ReceivedFiles() const
{
  std::lock_guard lock(m_mutex);
  QList<QByteArray> files;
  for (const ReceivedBlockFile& received : m_receivedFiles)
    files.append(received.bytes);
  return files;
}

QList<ReceivedBlockFile> BlockLinkState::ReceivedFilesByCode() const
{
  std::lock_guard lock(m_mutex);
  return m_receivedFiles;
}

void BlockLinkState::LogCommand(const QByteArray& command)
{
  std::lock_guard lock(m_mutex);
  m_commands.append(command);
}

QList<QByteArray> BlockLinkState::Commands() const
{
  std::lock_guard lock(m_mutex);
  return m_commands;
}

void BlockLinkState::LogRemoteMessage(const QByteArray& message)
{
  std::lock_guard lock(m_mutex);
  m_remoteMessages.append(message);
}

void BlockLinkState::AppendToLastRemoteMessage(char c)
{
  std::lock_guard lock(m_mutex);
  // last() must not be called on an empty list, so a byte with no message before it is dropped.
  if (!m_remoteMessages.isEmpty())
    m_remoteMessages.last().append(c);
}

QList<QByteArray> BlockLinkState::RemoteMessages() const
{
  std::lock_guard lock(m_mutex);
  return m_remoteMessages;
}

void BlockLinkState::CountAck()
{
  std::lock_guard lock(m_mutex);
  ++m_acks;
}

int BlockLinkState::Acks() const
{
  std::lock_guard lock(m_mutex);
  return m_acks;
}

void BlockLinkState::ClearLogs()
{
  // Only the logs go; files to send, version reply and queued faults stay.
  std::lock_guard lock(m_mutex);
  m_receivedFiles.clear();
  m_commands.clear();
  m_remoteMessages.clear();
  m_acks = 0;
}

}  // namespace fakescale
