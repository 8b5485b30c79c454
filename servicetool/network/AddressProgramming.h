// Giving the connected scale a new IP or MAC address: the menu entry that
// opens the new-address dialog, and the two buttons that send ":NEWIP:" and
// ":NEWMAC:" (each as two sends: the verb, then the address, each with its
// NUL). The scale's answer, if any, reaches the message window through the
// reply dispatcher; neither command changes the connection.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class frmMain;
class newIpForm;
class newMakForm;
class ServiceToolError;
struct AddressDialogTexts;

class AddressProgramming : public QObject
{
  Q_OBJECT

public:
  // Lives as long as the window (its child).
  explicit AddressProgramming(frmMain& window);

  // Creates one for the window and wires its menu entry, its buttons and
  // the start-up's relabelling of the new-address dialog.
  static AddressProgramming* install(frmMain& window);

  void mnuSetNewIP_Click();
  void newIp_Click();
  void updateMak_Click();
  void relabel(const AddressDialogTexts& texts);

  // The new-address dialog (made once, hidden between showings).
  newIpForm& newAddressDialog();

  // How a modal dialog is run; tests replace it to answer without a user.
  using RunDialog = std::function<int(QDialog& dialog)>;
  void setRunDialog(RunDialog run) { m_runDialog = std::move(run); }

private:
  void sendTwoPart(const char* verb, const QString& argument);
  void reportError(const ServiceToolError& error);
  int run(QDialog& dialog);

  frmMain& m_window;
  QPointer<newIpForm> m_newIpForm;
  RunDialog m_runDialog;
};
