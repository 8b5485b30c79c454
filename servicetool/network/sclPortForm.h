// The port and department dialog: the engineer names the department of each
// scale port number and confirms the scale port. Add and Delete change the
// program's table at once; OK also writes the table's file, Cancel writes
// nothing. Only the engineer's own typing and choosing update the other box,
// so one box's change never rewrites the text being typed in the other.
#pragma once

#include "servicetool/network/PortDeptTable.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class sclPortForm : public QDialog
{
  Q_OBJECT

public:
  // scalePortNumber receives the port that OK confirms (-1 after a refused one).
  sclPortForm(QWidget* mainWindow, int& scalePortNumber, PortDeptTable& table = portDeptTable(),
              QString filePath = portDeptFilePath());

  // Reads the program's table from its file; a file that could not be read
  // whole is reported through report (nothing to report: not called).
  static void loadDeptArray(const std::function<void(const QString& message)>& report,
                            PortDeptTable& table = portDeptTable(), const QString& filePath = portDeptFilePath());
  // The message for a read that went wrong, or empty.
  static QString readFailureMessage(const PortDeptTable::ReadReport& report, const QString& filePath);

  // The dialog's steps, as its controls run them.
  void CmbPort_Change(const QString& text);
  void CmbDept_Change(const QString& text);
  void btnAddPort_Click();
  void btnDelPort_Click();
  void btnOk_Click();
  void btnCancel_Click();

  // List helpers: append unless an equal item is there; remove the first equal one.
  // The box's edit text stays as it was.
  static void addToComboBox(const QString& text, QComboBox* box);
  static void deleteFromComboBox(const QString& text, QComboBox* box);
  void fillComboBoxes();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void addToArray(int32_t port, const QString& department);
  bool SaveDeptArray();

  QWidget* m_mainWindow;
  int& m_scalePortNumber;
  PortDeptTable& m_table;
  QString m_filePath;
  QComboBox* m_CmbPort;
  QComboBox* m_CmbDept;
};
