// Keyboard languages of the scale-text editors. There is no system keyboard
// layout to switch here: the process keeps the layout the editors activated
// last, starting from the user's language, and maps keys through it.
#include "core/text/AEdit.h"

#include <atomic>

namespace {

DWORD LayoutHandle(WORD pid)
{
  // The sublanguages that name the layouts the editors load (00000809, 00000C1A, ...).
  const WORD sub = pid == CAEdit::PID_ENGLISH ? 2 : pid == 0x1A ? 3 : 1;
  const DWORD language = static_cast<DWORD>(pid | (sub << 10));
  return (language << 16) | language;
}

std::atomic<DWORD>& CurrentLayout()
{
  static std::atomic<DWORD> layout{LayoutHandle(CAEdit::m_initialPID ? CAEdit::m_initialPID : CAEdit::PID_ENGLISH)};
  return layout;
}

} // namespace

bool CAEdit::IsCyrillicPID(WORD pid)
{
  return pid == 0x02 || pid == 0x19 || pid == 0x1A || pid == 0x22 || pid == 0x23 || pid == 0x2F;
}

bool CAEdit::IsKnownPID(WORD pid)
{
  return pid == PID_ARABIC || pid == PID_GREEK || pid == PID_ENGLISH || IsCyrillicPID(pid);
}

WORD CAEdit::GetPLIDDefault(BYTE mode)
{
  switch (mode) {
  case MODE_GREEK: return PID_GREEK;
  case MODE_ARABIC: return PID_ARABIC;
  case MODE_CYRILLIC: return PID_CYRILLIC;
  default: return PID_ENGLISH;
  }
}

BYTE CAEdit::GetCharsetByPLID(WORD pid, BYTE current, BYTE mode)
{
  if (pid == PID_ARABIC)
    return mode == MODE_ARABIC ? static_cast<BYTE>(CHARSET_ARABIC) : current;
  if (IsCyrillicPID(pid))
    return mode == MODE_CYRILLIC ? static_cast<BYTE>(CHARSET_CYRILLIC) : current;
  if (pid == PID_GREEK)
    return mode == MODE_GREEK ? static_cast<BYTE>(CHARSET_GREEK) : current;
  return CHARSET_LATIN;
}

DWORD CAEdit::SetWindowsKeys(WORD pid)
{
  const DWORD layout = LayoutHandle(pid);
  CurrentLayout().store(layout);
  return layout;
}

DWORD CAEdit::GetKeyboardLayout() { return CurrentLayout().load(); }
