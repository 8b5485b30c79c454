// The MAC dialog: the engineer types the three board bytes of the scale's new
// Ethernet address (the maker's OUI leads it) and the MAC password. The
// password is checked against its hashed record; in production mode it counts
// as given and is not asked for.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class newMakForm : public QDialog
{
  Q_OBJECT

public:
  explicit newMakForm(bool productionMode, QWidget* parent = nullptr);

  // True once confirmed with the right password and a valid address; the
  // address is then iputil::newMacText() and saved.
  bool macAccepted() const { return m_macAccepted; }

  void btnOk_Click();
  void btnCancel_Click();
  void reject() override;

private:
  bool m_passwordGiven;
  bool m_macAccepted = false;
  QLineEdit* m_txtMakNo;
  QLineEdit* m_TxtPassword;
  QLabel* m_lblMacWaffle;
  QPushButton* m_btnOk;
  QPushButton* m_btnCancel;
};
