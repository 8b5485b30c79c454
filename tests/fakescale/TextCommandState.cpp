/*
 * Keeps what the simulated scale holds: replies by verb, the configuration, a memory image and the
 * commands received. The methods that touch these take one mutex and return copies, so a test can
 * change or read them while the scale is serving. Replies start from a table of defaults, and
 * clearing one returns it to that table's entry.
 */
#include "tests/fakescale/TextCommandState.h"

#include "tests/fakescale/TextCommandReplies.h"
#include "tests/fakescale/TextCommandService.h"

namespace fakescale {
namespace {

// A PPC852T scale running its application (":WHICHEXE:" is the firmware's),
// with the answers to the service commands.
std::map<QByteArray, QByteArray> DefaultReplies()
{
  std::map<QByteArray, QByteArray> replies = serviceanswer::FixedReplies();
  replies[":CONNECT:"] = textreply::kConnectedOk;
  replies[":CPUTYPE:"] = textreply::Cpu(8, 3);
  replies[":COMPILE_DATE:"] = textreply::CompiledDate("01.02.2009");
  return replies;
}

// 4 KiB from address 0 on, each byte its address's low byte.
QByteArray DefaultMemory()
{
  QByteArray bytes(4096, '\0');
  // Address 0123 holds 23, so a dump of the default image can be checked from its addresses alone.
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i & 0xFF);
  return bytes;
}

}  // namespace

TextCommandState::TextCommandState()
    : m_replies(DefaultReplies()), m_config(serviceanswer::kDefaultConfig), m_memory{0, DefaultMemory()}
{
}

void TextCommandState::SetConfig(const QByteArray& config)
{
  std::lock_guard lock(m_mutex);
  m_config = config;
}

QByteArray TextCommandState::Config() const
{
  std::lock_guard lock(m_mutex);
  return m_config;
}

void TextCommandState::SetMemory(quint32 base, const QByteArray& bytes)
{
  std::lock_guard lock(m_mutex);
  // Base and bytes change under one lock, so a reader cannot get the new base with the old bytes.
  m_memory = {base, bytes};
}

TextCommandState::MemoryImage TextCommandState::Memory() const
{
  std::lock_guard lock(m_mutex);
  // The copy is made before the lock is released, so the caller can work on it without holding the
  // mutex.
  return m_memory;
}

void TextCommandState::SetReply(const QByteArray& verb, const QByteArray& reply)
{
  std::lock_guard lock(m_mutex);
  m_replies[verb] = reply;
}

QByteArray TextCommandState::Reply(const QByteArray& verb) const
{
  std::lock_guard lock(m_mutex);
  const auto found = m_replies.find(verb);
  // Empty bytes can mean no entry or an entry set to be empty; HasReply tells the two apart.
  return found == m_replies.end() ? QByteArray() : found->second;
}

bool TextCommandState::HasReply(const QByteArray& verb) const
{
  std::lock_guard lock(m_mutex);
  return m_replies.count(verb) != 0;
}

void TextCommandState::ClearReply(const QByteArray& verb)
{
  // The defaults are built before locking, which keeps the locked part short. A verb without a
  // default, such as ":DATETIME:", is erased, so HasReply is false for it again.
  const std::map<QByteArray, QByteArray> defaults = DefaultReplies();
  std::lock_guard lock(m_mutex);
  const auto found = defaults.find(verb);
  if (found == defaults.end())
    m_replies.erase(verb);
  else
    m_replies[verb] = found->second;
}

void TextCommandState::LogCommand(const QByteArray& command)
{
  std::lock_guard lock(m_mutex);
  // Commands are appended in the order they are logged, so a test can look at the first or the
  // last.
  m_commands.append(command);
}

QList<QByteArray> TextCommandState::Commands() const
{
  std::lock_guard lock(m_mutex);
  return m_commands;
}

void TextCommandState::ClearCommands()
{
  std::lock_guard lock(m_mutex);
  m_commands.clear();
}

}  // namespace fakescale
