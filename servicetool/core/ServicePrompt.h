// Message boxes of the service tool. Every message goes through one replaceable
// prompt so that tests (and the smoke start) can answer without a window.
#pragma once

#include <QString>

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No the default button, for questions whose
// Yes cannot be taken back.
enum class MsgButtons { OkOnly, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

class ServicePrompt
{
public:
  virtual ~ServicePrompt() = default;
  // An empty title means the application's title (the product title once the
  // main window's texts are loaded).
  virtual MsgResult messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                               const QString& title) = 0;
};

// The prompt in use; a message box on the active window unless replaced.
ServicePrompt& servicePrompt();
// Replaces the prompt (not owned); nullptr restores the message boxes.
void setServicePrompt(ServicePrompt* prompt);

// Shorthand for the common OK-only box.
void showMessage(const QString& text, MsgIcon icon, const QString& title = QString());

// A prompt for runs without a user: writes each message to standard error and
// answers OK, or the cautious No/Cancel where there is a choice, so nothing waits.
class StderrPrompt : public ServicePrompt
{
public:
  MsgResult messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                       const QString& title) override;
};
