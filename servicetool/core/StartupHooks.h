// What the main window's start-up, closing and menus hand to features built
// elsewhere (the scale connection, port table, templates, TFTP server, remote
// views, PC interfaces). Each hook is optional: an unset hook does nothing,
// or the main window's own plain behaviour where the comment says so. The
// integrator sets them before the start-up runs.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QWidget;
class frmMain;

// Captions of the two address dialogs, looked up with the main window's texts.
struct AddressDialogTexts
{
  QString frmEnterIP;   // MISC/enterIPAddress
  QString frmNewIP;     // MISC/enterNewIPAddress
  QString okPrompt;     // FORM_PORT_DEPT/okPrompt
  QString cancelPrompt; // FORM_PORT_DEPT/cancelPrompt
};

struct StartupHooks
{
  using Action = std::function<void()>;

  // LAN or modem mode at start-up (modem route). Unset: the main window marks
  // the interface menu, takes the scale address (stored one in LAN mode) and,
  // in modem mode without "-modembut", disables software management.
  std::function<void(frmMain&)> enterModemMode;
  std::function<void(frmMain&)> enterLanMode;
  // The two address dialogs take their captions (connection, IP programming).
  std::function<void(const AddressDialogTexts&)> relabelAddressDialogs;
  Action loadDeptArray;                                 // port and department table
  std::function<void(const QString&)> loadConfigTemplate; // configuration template
  // CPU type: not yet determined. Unset: the main window resets its connection's.
  Action resetCpuType;
  // The start-up password; unset: the password dialog. True lets the tool run.
  std::function<bool(QWidget* parent)> askPassword;
  Action setTftpServerDefaults;                         // TFTP server settings
  Action loadKeyLayout;                                 // key layout file (may throw)
  Action initRemoteDisplay;                             // keyboards and display fonts
  Action touchLoopbackConnection;                       // TCP socket pointed at 127.0.0.1
  Action listPcInterfaces;                              // PC interfaces for discovery
  Action resetRemoteBitmaps;                            // remote bitmap state
  Action fillTouchTable;                                // touch key table
  Action fillBitReverseTable;                           // bit-reverse table

  // Closing, in this order around the closing of the other windows.
  Action freeRemoteBitmaps;
  Action closeTftpServerWindow;
  Action removeDisplayFonts;

  // The connect button's picture for the connection state in the window's
  // mode (LAN or modem); unset: the LAN pictures.
  std::function<QIcon(bool connected, bool modemEnabled)> connectButtonPicture;

  // A change of the main tab, beyond what the configuration tab does itself:
  // the remote views and the printer's A/D plots.
  Action clearBitmapTransfers; // bitmaps being received are abandoned
  Action enterRemoteMode;
  Action leaveRemoteMode;
  Action applyKeyboardMode;    // the keyboard-mode choice again, from optKeyboardMode_1
  Action fillAdChannelList;    // the printer tab's A/D channels, by CPU type

  // Menus and buttons whose work lives elsewhere.
  Action showTftpServerProperties;        // help menu item 2
  // The log file's name ("log" file kind); unset: a save dialog. Empty: cancelled.
  std::function<QString()> chooseLogFile;
  // The common error report; unset: the connection's (StandardErrorHandler).
  std::function<void(int number, const QString& description)> standardErrorHandler;
};
