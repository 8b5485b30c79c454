/*
 * Translates faults to and from their command-line names through one shared table, and keeps the
 * queue from which each arriving request takes its fault. One mutex guards the queue, so adding,
 * taking and clearing may come from different threads.
 */
#include "tests/fakescale/Fault.h"

#include <array>
#include <utility>

namespace fakescale {
namespace {

constexpr std::array<std::pair<Fault, const char*>, 13> kNames{{
    {Fault::None, "none"},
    {Fault::Silent, "silent"},
    {Fault::Busy, "busy"},
    {Fault::WrongSequence, "wrong-sequence"},
    {Fault::WrongCommand, "wrong-command"},
    {Fault::WrongSource, "wrong-source"},
    {Fault::SplitReply, "split-reply"},
    {Fault::JoinedReplies, "joined-replies"},
    {Fault::CloseConnection, "close-connection"},
    {Fault::ShortReply, "short-reply"},
    {Fault::TrailingBytes, "trailing-bytes"},
    {Fault::TrailingReplyStart, "trailing-reply-start"},
    {Fault::LateReplyStart, "late-reply-start"},
}};

}  // namespace

QString FaultName(Fault fault)
{
  for (const auto& [f, name] : kNames)
    if (f == fault)
      return QString::fromLatin1(name);
  return {};
}

std::optional<Fault> FaultFromName(const QString& name)
{
  for (const auto& [f, text] : kNames)
    if (name == QLatin1String(text))
      return f;
  return std::nullopt;
}

void FaultQueue::Add(Fault fault, int times)
{
  // An entry with 0 left would go to -1 in Take, miss the test for 0 and stay at the front.
  if (times <= 0)
    return;
  std::lock_guard lock(m_mutex);
  m_faults.emplace_back(fault, times);
}

Fault FaultQueue::Take()
{
  std::lock_guard lock(m_mutex);
  if (m_faults.empty())
    return Fault::None;
  auto& [fault, left] = m_faults.front();
  // Copied first, because pop_front destroys the pair that fault and left refer to.
  const Fault taken = fault;
  if (--left == 0)
    m_faults.pop_front();
  return taken;
}

void FaultQueue::Clear()
{
  std::lock_guard lock(m_mutex);
  m_faults.clear();
}

}  // namespace fakescale
