// The workbook of one totals receive, written whole or not at all: its sheets
// are committed one after the other to a staging file beside the target,
// which takes the target's place only when the receive has read everything.
// A receive that fails or is cancelled leaves the target as it was and no
// staging file behind.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/totals/TotalsSheets.h"
#include "core/workbook/ExcelSheet.h"

#include <string>
#include <vector>

namespace totals {

class TZ418CNV_EXPORT TotalsWorkbook {
public:
  explicit TotalsWorkbook(std::string target);
  ~TotalsWorkbook(); // discards an unpublished staging file
  TotalsWorkbook(const TotalsWorkbook&) = delete;
  TotalsWorkbook& operator=(const TotalsWorkbook&) = delete;

  // Starts the (empty) workbook; CExcelException when it cannot be.
  void Create();
  // A new sheet with its title row; the rows follow, then CommitSheet.
  void OpenSheet(const std::string& name, const std::vector<ColumnTitle>& columns);
  void AddRow(const std::vector<std::string>& cells);
  // Writes the sheet into the staging file; CExcelException when that fails.
  void CommitSheet();

  int SheetCount() const { return m_sheets; }
  long RowCount() const { return m_rows; }
  const std::string& Target() const { return m_target; }
  const std::string& StagingPath() const { return m_staging; }
  // The workbook's text of its last failure.
  const std::string& GetLastError() const { return m_book.GetLastError(); }

  // Closes the workbook and moves it over the target. False, with the
  // reason, when there is nothing to move or the move fails: the target is
  // then as it was.
  bool Publish(std::string& error);
  // Drops what was written.
  void Discard();

private:
  std::string m_target;
  std::string m_staging;
  CExcelSheet m_book;
  int m_sheets = 0;
  long m_rows = 0;
  bool m_published = false;
};

} // namespace totals
