#include "tests/fakescale/TextCommandState.h"

#include "tests/fakescale/TextCommandReplies.h"

namespace fakescale {
namespace {

// A PPC852T scale running its application (":WHICHEXE:" is the firmware's).
std::map<QByteArray, QByteArray> DefaultReplies()
{
  return {
      {":CONNECT:", textreply::kConnectedOk},
      {":CPUTYPE:", textreply::Cpu(8, 3)},
      {":COMPILE_DATE:", textreply::CompiledDate("01.02.2009")},
  };
}

}  // namespace

TextCommandState::TextCommandState() : m_replies(DefaultReplies()) {}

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

bool TextCommandState::HasReply(const QByteArray& verb) const
{
  std::lock_guard lock(m_mutex);
  return m_replies.count(verb) != 0;
}

void TextCommandState::ClearReply(const QByteArray& verb)
{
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
