// The "Scale Properties" window (object name "FrmSumm"): the property text of
// one scale of the network tree, asked for over the window's own short-lived
// connection each time the window opens and on "Refresh". Modal.
#pragma once

#include "servicetool/network/PropertiesEnquiry.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class frmMain;

class FrmSummWindow : public QDialog
{
  Q_OBJECT

public:
  FrmSummWindow(const QString& nodeText, PropertiesEnquiry::Environment environment, QWidget* parent = nullptr);

  const QString& nodeText() const { return m_nodeText; }
  PropertiesEnquiry& enquiry() { return *m_enquiry; }

  // Empties the text and asks again.
  void Command1_Click();
  // Empties the text.
  void Command2_Click();
  // Closes the window.
  void Command3_Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void startEnquiry();

  QString m_nodeText;
  PropertiesEnquiry* m_enquiry;
  QLabel* m_IpAddressLabel;
  QPlainTextEdit* m_txtProperty;
  QPushButton* m_Command1;
  QPushButton* m_Command2;
  QPushButton* m_Command3;
  bool m_askedOnShow = false;
};

namespace FrmSumm {

// A click on a scale node of the network tree (any button but the left):
// opens the properties window for the node's text, modal over the main
// window, and returns when it has closed.
void openDetailsForm(frmMain& window, const QString& nodeText);

} // namespace FrmSumm
