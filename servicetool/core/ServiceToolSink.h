// What the scale connection needs from the service tool's windows: message boxes,
// the message window and the few controls the connection changes. The main window
// implements it; tests implement it without windows.
#pragma once

#include <QString>

// A text of the language file: section, key and the number of its missing-text default.
struct LangText
{
  QString section;
  QString key;
  int defaultId = 0;
  bool multiLine = false; // "~" becomes a line break
};

enum class MessageIcon
{
  Error,
  Warning,
  Information
};

class IServiceToolSink
{
public:
  virtual ~IServiceToolSink() = default;

  virtual void ShowMessage(MessageIcon icon, const LangText& text, const LangText& title) = 0;
  virtual void ShowMessageText(MessageIcon icon, const QString& text, const LangText& title) = 0;

  // The message window; scale text arrives one character per received byte.
  virtual void AppendToMessageWindow(const QString& text) = 0;
  virtual void ClearMessageWindow() = 0;

  // Window caption: the product title, followed by a blank and the address when
  // one is given.
  virtual void SetCaptionAddress(const QString& address) = 0;
  // The Connect button's caption and picture.
  virtual void ShowConnectButton(bool connected) = 0;
  // Interface menu items: disabled while connected.
  virtual void UpdateInterfaceMenu(bool connected) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Closes the firmware-transfer progress window if it is open.
  virtual void StopProgressWindow() = 0;
  // Empties the label that shows which program the scale runs.
  virtual void ClearWhichExe() = 0;
  // Brings the connection tab forward and gives the Connect button the focus.
  virtual void SelectConnectionTab() = 0;
};
