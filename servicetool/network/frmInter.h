// The "PC Interfaces" dialog: lists the PC's interfaces with their masks and
// broadcast addresses, and the engineer ticks those that take part in
// discovery broadcasts. OK takes the ticks; Cancel leaves the table as it was.
#pragma once

#include "servicetool/network/PcInterfaces.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QTreeWidget;

class frmInter : public QDialog
{
  Q_OBJECT

public:
  frmInter(QWidget* mainWindow, PcInterfaces& interfaces = pcInterfaces());

  // Refills the table; with showList the list and check boxes show it.
  void findOurInterfaces(bool showList);
  void cmdOK_Click();
  void cmdCancel_Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* m_mainWindow;
  PcInterfaces& m_interfaces;
  QTreeWidget* m_ListView1;
  int m_shownRows = 0; // OK takes only the ticks of rows the list shows
  // Check box i sits in row i of the list, made with the row.
  std::array<QPointer<QCheckBox>, InterfaceTable::maxInterfaces> m_chkInterfaceEnable{};
};
