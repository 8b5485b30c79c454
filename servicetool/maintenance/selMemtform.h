// The memory test chooser: four self-tests of the scale or a memory dump.
// For the dump it helps find a firmware variable's address: it shows a linker
// map file, searches it for the variable's name and copies the address behind
// the name into the start address. Its fields and two name histories are kept
// in the settings.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class selMemtform : public QDialog
{
  Q_OBJECT

public:
  enum Choice { Cancelled = 0, InternalPools = 1, PluFile = 2, LiveTransactions = 3, AuditStore = 4, MemoryDump = 5 };

  explicit selMemtform(QWidget* mainWindow);

  // Cancelled while the dialog is open; set by OK.
  int memTestChoice() const { return m_memTestChoice; }
  // The dump's arguments as typed, once OK took the dump.
  const QString& memDumpStartAddr() const { return m_memDumpStartAddr; }
  const QString& memDumpByteCount() const { return m_memDumpByteCount; }
  const QString& memDumpColumns() const { return m_memDumpColumns; }
  // Where the next search starts in the shown map text.
  qsizetype mapSearchPosition() const { return m_mapSearchPosition; }

  // The map file named by its box into the text box, or "Map File Not Found".
  void loadMapFile();
  void SearchCommand_Click();
  void bootOk_Click();
  void bootCancel_Click();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void loadFields();
  void showMapText(const QString& text);
  void moveMapSelection(qsizetype start, qsizetype length);
  // False (said, and the field focused) when a dump field holds what no
  // frame can carry.
  bool dumpFieldsSendable();

  QWidget* m_mainWindow;
  QRadioButton* m_Option1[5] = {};
  QLineEdit* m_StartAddrText;
  QLineEdit* m_BytesCountText;
  QLineEdit* m_ColsCountText;
  QLabel* m_StartAddrLabel;
  QLabel* m_BytesCountLabel;
  QLabel* m_ColsCountLabel;
  QComboBox* m_VariableNameCombo;
  QComboBox* m_MapFileNameCombo;
  QCheckBox* m_WholeWordCheck;
  QCheckBox* m_MatchCaseCheck;
  QPlainTextEdit* m_MapFileRichTextBox;
  QString m_mapText;

  int m_memTestChoice = Cancelled;
  QString m_memDumpStartAddr;
  QString m_memDumpByteCount;
  QString m_memDumpColumns;
  qsizetype m_mapSearchPosition = 0;
};
