// The two modal dialogs that ask which firmware operation to run: selSoftform
// for standard scales, selSoftformLK for LK-family scales and scales whose
// CPU type is not known yet. The only output is softwareOperation(): 0 none,
// 1 program, 2 recall the boot loader, 3 recall the application, 4 program a
// packaged file, 5 show the firmware of a file.
//
// OK acts only when a mouse button is released over it: Enter or Space on
// the focused button choose nothing, so a stray key press never starts a
// firmware operation.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

class selSoftform : public QDialog
{
  Q_OBJECT

public:
  enum Operation : int {
    NoOperation = 0,
    ProgramFirmware = 1,
    RecallBootLoader = 2,
    RecallApplication = 3,
    ProgramPackagedFile = 4,
    QueryFileFirmware = 5,
  };
  static constexpr int optionCount = 4;
  // One row of the option table: the option's text and its operation.
  struct OptionRow
  {
    const char* key;
    int number;
    int operation;
  };
  using OptionTable = std::array<OptionRow, optionCount>;

  // mainWindow: the window the dialog is centred over (may be null).
  explicit selSoftform(QWidget* mainWindow = nullptr);

  int softwareOperation() const { return m_softwareOperation; }
  QRadioButton* option(int index) const { return m_options[index]; }

  // Sets the operation of the selected option and closes (a mouse release
  // over OK). The LK dialog stays open when nothing is selected.
  void selSoftOK_Click();
  void selSoftCancel_Click();

protected:
  selSoftform(const OptionTable& table, bool lkFamily, bool scaleConnected, QWidget* mainWindow);

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build(bool scaleConnected);

  const OptionTable& m_table;
  bool m_lkFamily;
  QWidget* m_mainWindow;
  int m_softwareOperation = NoOperation;
  QGroupBox* m_Frame1 = nullptr;
  std::array<QRadioButton*, optionCount> m_options{};
  QPushButton* m_selSoftOK = nullptr;
  QPushButton* m_selSoftCancel = nullptr;
};

class selSoftformLK : public selSoftform
{
  Q_OBJECT

public:
  // Without a connection only the file query is offered, already selected.
  explicit selSoftformLK(bool scaleConnected, QWidget* mainWindow = nullptr);
};
