#include "tests/fakescale/TextCommandState.h"

#include "tests/fakescale/TextCommandReplies.h"

namespace fakescale {

TextCommandState::TextCommandState()
{
  // A PPC852T scale running its application.
  m_replies[":CONNECT:"] = textreply::kConnectedOk;
  m_replies[":WHICHEXE:"] = textreply::kWideExe;
  m_replies[":CPUTYPE:"] = textreply::Cpu(8, 3);
  m_replies[":COMPILE_DATE:"] = textreply::CompiledDate("01.02.2009");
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
  return found == m_replies.end() ? QByteArray() : found->second;
}

void TextCommandState::LogCommand(const QByteArray& command)
{
  std::lock_guard lock(m_mutex);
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
