// The start-up password dialog. It checks the typed text against the stored
// start-up password (PasswordStore); a wrong one shows the password error and
// keeps the dialog open with the text and the focus in the box.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class passForm : public QDialog
{
  Q_OBJECT

public:
  explicit passForm(QWidget* mainWindow = nullptr);

  // Shows the dialog modally over the main window; true only after OK with
  // the right password.
  static bool loadPasswordForm(QWidget* mainWindow);

  bool passwordAccepted() const { return m_passwordAccepted; }

  void cmdOK_Click();
  void cmdCancel_Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Form_Load();

  QWidget* m_mainWindow;
  bool m_passwordAccepted = false;
  QLabel* m_lblEnterPass;
  QLabel* m_lblQueryPass;
  QLineEdit* m_TxtPassword;
  QPushButton* m_cmdOK;
  QPushButton* m_cmdCancel;
};
