// The About box: product title, version and software reference. Modeless;
// opening it again brings the same box forward.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
  Q_OBJECT

public:
  explicit frmAbout(QWidget* parent = nullptr);

  void cmdOK_Click() { close(); }

private:
  void Form_Load();

  QLabel* m_picIcon;
  QLabel* m_lblTitle;
  QLabel* m_lblVersion;
  QLabel* m_lblDescription;
  QLabel* m_lblDisclaimer;
  QPushButton* m_cmdOK;
};
