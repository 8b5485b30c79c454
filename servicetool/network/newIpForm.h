// The new-address dialog: the engineer picks the IP address the connected
// scale is to be given. The list offers the addresses met during this run.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
struct AddressDialogTexts;

class newIpForm : public QDialog
{
  Q_OBJECT

public:
  explicit newIpForm(QWidget* parent = nullptr);

  // The frame's and buttons' captions from the language file.
  void relabel(const AddressDialogTexts& texts);
  // Before each showing: the address, all of it selected, and the list.
  void load(const QString& newScaleAddress);
  // The checked and normalised address, once the dialog was accepted.
  const QString& chosenAddress() const { return m_chosen; }

  // OK (and Enter in the list): checks the text; a bad one keeps the dialog
  // open (the check said why), a good one is remembered and accepted.
  void cmdOK_Click();
  void cmdCancel_Click();

private:
  QGroupBox* m_frmNewIP;
  QComboBox* m_ComboNew;
  QPushButton* m_cmdOK;
  QPushButton* m_cmdCancel;
  QString m_chosen;
};
