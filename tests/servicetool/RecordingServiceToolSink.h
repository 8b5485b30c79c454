// A service-tool sink without windows: records what the connection shows.
#pragma once

#include "servicetool/core/ServiceToolSink.h"

#include <QString>
#include <QStringList>

// Keeps the latest value for state such as caption and cursor, and a growing record for messages
// and window text, so tests can read the outcome after the calls have run.
class RecordingServiceToolSink : public IServiceToolSink
{
public:
  // "Error MISC/connectFail: MULTILINE_MESSAGES/cantConnect" and the like.
  QStringList messages;
  // Text from successive calls is joined without a separator.
  QString messageWindow;
  // Counted because clearing an already empty window would leave no other trace.
  int clears = 0;
  QString caption;
  // Starts false like the flags below, so a call with false cannot be told from no call.
  bool connectButtonConnected = false;
  bool menuConnected = false;
  bool busy = false;
  int connectionTabSelections = 0;

  void ShowMessage(MessageIcon icon, const LangText& text, const LangText& title) override
  {
    messages << IconName(icon) + QStringLiteral(" ") + Key(title) + QStringLiteral(": ") + Key(text);
  }
  void ShowMessageText(MessageIcon icon, const QString& text, const LangText& title) override
  {
    // The text is stored as given; only the title is reduced to its section and key.
    messages << IconName(icon) + QStringLiteral(" ") + Key(title) + QStringLiteral(": ") + text;
  }
  void AppendToMessageWindow(const QString& text) override { messageWindow += text; }
  void ClearMessageWindow() override
  {
    messageWindow.clear();
    ++clears;
  }
  void SetCaptionAddress(const QString& address) override { caption = address; }
  void ShowConnectButton(bool connected) override { connectButtonConnected = connected; }
  void UpdateInterfaceMenu(bool connected) override { menuConnected = connected; }
  void SetBusyCursor(bool b) override { busy = b; }
  void StopProgressWindow() override {}
  void ClearWhichExe() override {}
  void SelectConnectionTab() override { ++connectionTabSelections; }

private:
  // Uses the identifiers, not a translated text, so expectations hold in whichever language:
  // section MISC and key connectFail give "MISC/connectFail".
  static QString Key(const LangText& text) { return text.section + QStringLiteral("/") + text.key; }
  static QString IconName(MessageIcon icon)
  {
    switch (icon)
    {
    case MessageIcon::Error:
      return QStringLiteral("Error");
    case MessageIcon::Warning:
      return QStringLiteral("Warning");
    // Icons other than the two above are recorded as Information.
    default:
      return QStringLiteral("Information");
    }
  }
};
