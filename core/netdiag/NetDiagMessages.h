// The messages that the ping and trace worker posts to its window: one per
// output line, then one when the job has ended.
#pragma once
#include "tz418L1_export.h"
#include "platform/messages/AppMessage.h"

#include <atomic>
#include <memory>
#include <string>

class CAppMessageTarget;

// wParam: the line's kind (NETDIAG_LINE_*); lParam: const char*, the line,
// NUL-terminated. The text belongs to the message and stays valid while the
// receiver handles it; copy it to keep it.
inline constexpr UINT WM_NETDIAG_LINE = WM_APP + 256;
// wParam: 0; lParam: 1 after a ping that reached its echo loop, else 0.
inline constexpr UINT WM_NETDIAG_DONE = WM_APP + 257;

inline constexpr WPARAM NETDIAG_LINE_PLAIN = 0; // plain, closing or error line
inline constexpr WPARAM NETDIAG_LINE_HEADING = 1;
inline constexpr WPARAM NETDIAG_LINE_RESULT = 2;
inline constexpr WPARAM NETDIAG_LINE_TIMEOUT = 3;

// A line is cut to this many bytes (at a character boundary), as the line
// buffer of the window's protocol holds 1024 with the terminating NUL.
inline constexpr size_t kNetDiagMaxLineBytes = 1023;

// Holds the text before the message part is built, so lParam can point at it.
struct CNetDiagLineText {
  explicit CNetDiagLineText(std::string text) : m_text(std::move(text)) {}
  const std::string m_text;
};

// A WM_NETDIAG_LINE message that owns its text: a line buffer shared with the
// sender would be overwritten by the next line, or freed with the sender,
// before the window gets to it.
class TZ418L1_EXPORT CNetDiagLineEvent : private CNetDiagLineText, public CAppMessageEvent {
public:
  CNetDiagLineEvent(WPARAM kind, std::string text);
  ~CNetDiagLineEvent() override;
  CNetDiagLineEvent* clone() const override;

  const std::string& Text() const { return m_text; }
};

// The text of a line message: the owned text of a CNetDiagLineEvent, else
// what lParam points at; empty for any other message.
TZ418L1_EXPORT std::string NetDiagLineText(const CAppMessageEvent& message);

// Posts a job's lines and its end to a window that may die meanwhile.
class TZ418L1_EXPORT CNetDiagNotifier {
public:
  // No target: nothing is posted, DonePosted() still tells.
  explicit CNetDiagNotifier(std::shared_ptr<CAppMessageTarget> target);
  ~CNetDiagNotifier();
  CNetDiagNotifier(const CNetDiagNotifier&) = delete;
  CNetDiagNotifier& operator=(const CNetDiagNotifier&) = delete;

  void PostLine(WPARAM kind, const std::string& text) const;
  // Posts WM_NETDIAG_DONE once; a second call does nothing.
  void PostDone(LPARAM result);
  bool DonePosted() const { return m_donePosted; }

private:
  std::shared_ptr<CAppMessageTarget> m_target;
  std::atomic<bool> m_donePosted{false};
};

// The text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
TZ418L1_EXPORT std::string CutToLineBuffer(const std::string& text, size_t maxBytes = kNetDiagMaxLineBytes);
