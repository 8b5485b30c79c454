#include "platform/prompt/UserPrompt.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>

namespace {
std::atomic<IUserPrompt*> g_prompt{nullptr};
} // namespace

IUserPrompt::~IUserPrompt() = default;

IUserPrompt* SetUserPrompt(IUserPrompt* prompt) { return g_prompt.exchange(prompt); }

IUserPrompt* GetUserPrompt() { return g_prompt.load(); }

int DefaultPromptResult(unsigned flags)
{
  const unsigned position = (flags & TZ_MB_DEFMASK) >> 8; // 0 first button, 1 second, 2 third
  switch (flags & TZ_MB_TYPEMASK) {
  case TZ_MB_OKCANCEL:
    return position == 0 ? TZ_IDOK : TZ_IDCANCEL;
  case TZ_MB_YESNOCANCEL:
    return position == 0 ? TZ_IDYES : position == 1 ? TZ_IDNO : TZ_IDCANCEL;
  case TZ_MB_YESNO:
    return position == 0 ? TZ_IDYES : TZ_IDNO;
  case TZ_MB_RETRYCANCEL:
    return position == 0 ? TZ_IDRETRY : TZ_IDCANCEL;
  default:
    return TZ_IDOK;
  }
}

int TzMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
  if (IUserPrompt* prompt = g_prompt.load())
    return prompt->ShowMessage(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return DefaultPromptResult(flags);
}

int TzMessageBox(const std::string& text, unsigned flags)
{
  return TzMessageBox(text, QCoreApplication::applicationName().toStdString(), flags);
}
