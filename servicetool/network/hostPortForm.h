// The PC host port dialog: the engineer types the port the scale's board uses
// to reach the PC's application. The number is kept in memory only.
#pragma once

#include <QDialog>

class QLineEdit;

class hostPortForm : public QDialog
{
  Q_OBJECT

public:
  // hostPortNumber is shown at opening and receives what OK checks (-1 after
  // a refused text, until a valid one is given).
  hostPortForm(QWidget* mainWindow, int& hostPortNumber);

  void Command1_Click(); // OK, also Enter in Text1
  void Command2_Click(); // Cancel

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* m_mainWindow;
  int& m_hostPortNumber;
  QLineEdit* m_Text1;
};
