// The scale connection's view of the main window: message boxes through the
// service prompt with texts from the language file, the message window, the
// caption, the Connect button and the other controls the connection changes.
#pragma once

#include "servicetool/core/ServiceToolSink.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

class frmMain;

class MainWindowSink : public IServiceToolSink
{
public:
  explicit MainWindowSink(frmMain& window);
  ~MainWindowSink() override;
  MainWindowSink(const MainWindowSink&) = delete;
  MainWindowSink& operator=(const MainWindowSink&) = delete;

  void ShowMessage(MessageIcon icon, const LangText& text, const LangText& title) override;
  void ShowMessageText(MessageIcon icon, const QString& text, const LangText& title) override;
  void AppendToMessageWindow(const QString& text) override;
  void ClearMessageWindow() override;
  void SetCaptionAddress(const QString& address) override;
  void ShowConnectButton(bool connected) override;
  void UpdateInterfaceMenu(bool connected) override;
  void SetBusyCursor(bool busy) override;
  void StopProgressWindow() override;
  void ClearWhichExe() override;
  void SelectConnectionTab() override;

  bool IsBusy() const { return busy_; }

  // The Connect button's picture for each state.
  static QIcon ConnectButtonPicture(bool connected);
  // The connect button's round lamp in a colour.
  static QPixmap LampPixmap(const QColor& colour);
  // The lookup of a language text, single- or multi-line.
  static QString Lookup(const LangText& text);

private:
  frmMain& window_;
  bool busy_ = false;
};
