/*
 * Puts every message through one current prompt: the one set by setServicePrompt, or message boxes
 * when none is set. showMessage asks servicePrompt() on each call, so a replacement takes effect
 * with the next message. StderrPrompt is the alternative that answers by itself and does not wait.
 */
#include "servicetool/core/ServicePrompt.h"

#include "servicetool/core/Language.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

class WidgetPrompt : public ServicePrompt
{
public:
  MsgResult messageBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                       const QString& title) override
  {
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? language::applicationTitle() : title);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case MsgButtons::OkOnly: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Pressing Enter straight away then answers No.
      box.setDefaultButton(QMessageBox::No);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    }
    // exec() runs its own event loop, so timers and socket events are still handled while the box
    // is open.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default:
      // Ok arrives here as well, having no case of its own. In the two Yes/No sets any other
      // result counts as No.
      return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo ? MsgResult::No : MsgResult::Ok;
    }
  }
};

WidgetPrompt& widgetPrompt()
{
  static WidgetPrompt prompt;
  return prompt;
}

// Not owned: a prompt set here must outlive its use, or be replaced by nullptr before it is
// destroyed.
ServicePrompt* g_prompt = nullptr;

} // namespace

ServicePrompt& servicePrompt() { return g_prompt ? *g_prompt : widgetPrompt(); }

void setServicePrompt(ServicePrompt* prompt) { g_prompt = prompt; }

void showMessage(const QString& text, MsgIcon icon, const QString& title)
{
  servicePrompt().messageBox(text, icon, MsgButtons::OkOnly, title);
}

MsgResult StderrPrompt::messageBox(const QString& text, MsgIcon, MsgButtons buttons,
                                   const QString& title)
{
  const QString shown = title.isEmpty() ? language::applicationTitle() : title;
  std::fprintf(stderr, "%s: %s\n", qPrintable(shown), qPrintable(text));
  // The cautious answer: nobody is there to agree to anything.
  switch (buttons) {
  case MsgButtons::OkOnly: return MsgResult::Ok;
  case MsgButtons::YesNo:
  case MsgButtons::YesNoDefaultNo: return MsgResult::No;
  // Covers OkCancel and YesNoCancel, the sets that offer Cancel.
  default: return MsgResult::Cancel;
  }
}
