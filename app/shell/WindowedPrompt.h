// The support tool's prompt: library questions and messages become message
// boxes on the main thread. A question from another thread waits while the
// main thread shows it.
#pragma once
#include "platform/prompt/UserPrompt.h"

#include <QObject>

class QMessageBox;

class CWindowedPrompt : public QObject, public IUserPrompt {
  Q_OBJECT
public:
  // Lives on the thread that makes it, which must be the main thread.
  CWindowedPrompt();
  ~CWindowedPrompt() override;

  int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override;

  // The box of flags, not yet shown; its result maps back with ResultOf.
  static QMessageBox* MakeBox(const std::string& text, const std::string& caption, unsigned flags);
  static int ResultOf(int standardButton, unsigned flags);

private:
  int Show(const std::string& text, const std::string& caption, unsigned flags);
};
