// The one way library code asks the user something or tells them something.
//
// Libraries never open a window: they call TzMessageBox, which goes to the
// prompt the program installed (a message box on its main thread) or, in tests,
// to a recording prompt. The flag and result values are those of the Windows
// message box, so the numbers the system stores or compares keep their meaning.
#pragma once
#include "tz418L1_export.h"

#include <string>

// Buttons (low 4 bits), icon (next 4 bits) and default button (bits 8-9).
enum TzPromptFlags : unsigned {
  TZ_MB_OK = 0x0000,
  TZ_MB_OKCANCEL = 0x0001,
  TZ_MB_YESNOCANCEL = 0x0003,
  TZ_MB_YESNO = 0x0004,
  TZ_MB_RETRYCANCEL = 0x0005,
  TZ_MB_TYPEMASK = 0x000F,

  TZ_MB_ICONSTOP = 0x0010,
  TZ_MB_ICONQUESTION = 0x0020,
  TZ_MB_ICONWARNING = 0x0030,
  TZ_MB_ICONINFORMATION = 0x0040,
  TZ_MB_ICONMASK = 0x00F0,

  TZ_MB_DEFBUTTON1 = 0x0000,
  TZ_MB_DEFBUTTON2 = 0x0100,
  TZ_MB_DEFBUTTON3 = 0x0200,
  TZ_MB_DEFMASK = 0x0F00,
};

// The button the user chose.
enum TzPromptResult : int {
  TZ_IDOK = 1,
  TZ_IDCANCEL = 2,
  TZ_IDRETRY = 4,
  TZ_IDYES = 6,
  TZ_IDNO = 7,
};

class TZ418L1_EXPORT IUserPrompt {
public:
  virtual ~IUserPrompt();
  // Shows text with caption and the buttons and icon of flags; returns the
  // chosen button (a TzPromptResult). May be called from any thread: a
  // windowed implementation must hand the question to its main thread.
  virtual int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Installs the process's prompt (null removes it) and returns the one it
// replaces. The caller keeps ownership and keeps it alive while installed.
TZ418L1_EXPORT IUserPrompt* SetUserPrompt(IUserPrompt* prompt);
TZ418L1_EXPORT IUserPrompt* GetUserPrompt();

// The button that a message box of flags has as its default.
TZ418L1_EXPORT int DefaultPromptResult(unsigned flags);

// Asks through the installed prompt. Without one the text goes to stderr and
// the default button is the answer, so a program without windows never blocks.
TZ418L1_EXPORT int TzMessageBox(const std::string& text, const std::string& caption, unsigned flags);
// The same with the running program's name as the caption.
TZ418L1_EXPORT int TzMessageBox(const std::string& text, unsigned flags = TZ_MB_OK);
