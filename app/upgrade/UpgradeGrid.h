// The per-scale grid of the multi-scale upgrade: one row per scale (address,
// then one cell per job: data backup, boot update, application update, data
// restore), each job cell showing its state in text and colour. Stands in for
// the flex grid: colours are given as the system's COLORREF values
// (0x00BBGGRR, 0 = the grid's own colour).
#pragma once
#include "platform/types/WinTypes.h"

#include <QTableWidget>

#include <string>
#include <vector>

// The states of a job cell.
enum class JobState { Ready, Active, Complete, Failed, Skipped };

class CUpgradeGrid : public QTableWidget {
  Q_OBJECT
public:
  static constexpr int kColumns = 5;
  static constexpr COLORREF kCompleteBack = 0x90EE90;
  static constexpr COLORREF kFailedBack = 0x0000FF;
  static constexpr COLORREF kSkippedText = 0x00A5FF;
  static constexpr COLORREF kWrongModeBack = 0xDEB038;
  static constexpr COLORREF kNoConnectBack = 0x3378E3;

  explicit CUpgradeGrid(QWidget* parent = nullptr);

  // Header texts, then one row per address with every job "ready".
  void Fill(const std::vector<std::string>& addresses);
  // The row (1-based, as the header is row 0) of an address; -1 when none.
  int FindRow(const std::string& address) const;
  int ScaleCount() const { return rowCount(); }

  void SetJobState(int row, int column, JobState state);
  JobState GetJobState(int row, int column) const;
  // Background of every cell of a row.
  void SetRowBack(int row, COLORREF colour);
  // The progress tick: text colour inverted, background toggled.
  void FlashCell(int column, int row);

  // The text and colours of a state, for tests and the screenshot.
  static QString StateText(JobState state);
  static QColor FromColorRef(COLORREF colour);
  QString CellText(int row, int column) const;
  QColor CellBack(int row, int column) const;
  QColor CellFore(int row, int column) const;

  // The width the columns need, with a vertical scroll bar.
  int NeededWidth() const;

private:
  QTableWidgetItem* Cell(int row, int column) const;
  std::vector<std::vector<JobState>> m_states;
  std::vector<std::vector<bool>> m_flashOn;
};
