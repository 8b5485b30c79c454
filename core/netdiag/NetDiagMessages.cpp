/*
 * Carries a job's output lines and its end to a window as posted messages. PostLine cuts the text
 * and wraps it in an event that owns it, and NetDiagLineText takes it out again on the receiving
 * side. The end goes out at most once per notifier.
 */
#include "core/netdiag/NetDiagMessages.h"
#include "platform/messages/AppMessageTarget.h"

CNetDiagLineEvent::CNetDiagLineEvent(WPARAM kind, std::string text)
  : CNetDiagLineText(std::move(text)),
    CAppMessageEvent(WM_NETDIAG_LINE, kind, reinterpret_cast<LPARAM>(m_text.c_str()))
{
}

CNetDiagLineEvent::~CNetDiagLineEvent() = default;

CNetDiagLineEvent* CNetDiagLineEvent::clone() const
{
  // A copy must point at its own text, not at this one's.
  auto* copy = new CNetDiagLineEvent(WParam(), m_text);
  copy->SetResult(Result());
  return copy;
}

std::string NetDiagLineText(const CAppMessageEvent& message)
{
  if (message.Message() != WM_NETDIAG_LINE)
    return {};
  if (const auto* line = dynamic_cast<const CNetDiagLineEvent*>(&message))
    return line->Text();
  const auto* text = reinterpret_cast<const char*>(message.LParam());
  return text ? std::string(text) : std::string();
}

CNetDiagNotifier::CNetDiagNotifier(std::shared_ptr<CAppMessageTarget> target) : m_target(std::move(target)) {}

CNetDiagNotifier::~CNetDiagNotifier() = default;

void CNetDiagNotifier::PostLine(WPARAM kind, const std::string& text) const
{
  if (m_target)
    m_target->Post(std::make_unique<CNetDiagLineEvent>(kind, CutToLineBuffer(text)));
}

void CNetDiagNotifier::PostDone(LPARAM result)
{
  // The exchange lets only the first caller through, so a job's own PostDone(1) wins over the
  // closing PostDone(0) of the worker.
  if (m_donePosted.exchange(true))
    return;
  if (m_target)
    m_target->Post(WM_NETDIAG_DONE, 0, result);
}

std::string CutToLineBuffer(const std::string& text, size_t maxBytes)
{
  if (text.size() <= maxBytes)
    return text;
  // text[end] is the first byte dropped: with maxBytes 4 and a three-byte character at bytes 3 to
  // 5, end goes back to 3.
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}
