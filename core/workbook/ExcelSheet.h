// A spreadsheet workbook written sheet by sheet: a sheet is a header row of
// typed columns and rows of cell texts, held in memory while it is built and
// written to the .xlsx file at each commit. The totals receive writes its
// workbooks with it, one sheet a report.
//
// Every commit writes the whole workbook (all sheets committed so far) to a
// temporary file and renames it over the file, so a failed commit leaves the
// last good workbook in place. The object does not read workbooks it did not
// write: an existing file is only ever replaced (new-file flag).
#pragma once
#include "core/workbook/ExcelException.h"
#include "core/workbook/ExcelSheetData.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPointer>

#include <string>
#include <vector>

class CAutoResetEvent;
class QObject;

class TZ418L1_EXPORT CExcelSheet {
public:
  CExcelSheet();
  // Init and Create.
  CExcelSheet(const std::string& file, const std::string& sheet, bool newFile, bool backup);
  ~CExcelSheet();
  CExcelSheet(const CExcelSheet&) = delete;
  CExcelSheet& operator=(const CExcelSheet&) = delete;

  void Init(const std::string& file, const std::string& sheet, bool newFile, bool backup);
  // Init, then Create(). Without the new-file flag the file must not exist
  // yet: adding sheets to a workbook written elsewhere is not supported.
  void Create(const std::string& file, const std::string& sheet, bool newFile, bool backup);
  void Create();
  void Close() { m_bOpen = false; }
  bool IsOpen() const { return m_bOpen; }

  // Each committed row posts message to owner (unless it is -1); a set quit
  // event ends a commit after its current row.
  void SetMessageOwner(QObject* owner, UINT message, CAutoResetEvent* quitEvent);

  // Starts a new sheet. The name is cleaned; a name already used in this
  // workbook (in any case) gets "__2", "__3", ...
  void AddSheet(const std::string& name);
  // Collects a column for the next AddHeaders: name cleaned and made unique,
  // type word of the SQL type code (code 1 or -2 with a size: "TEXT(20)").
  void AddHeader(const std::string& name, int sqlType, int size);
  bool AddHeaders(bool replace);
  bool AddHeaders(const std::vector<CCel>& headers, bool replace);
  bool AddHeaderRow(const std::vector<CCel>& headers, long row);
  // Row 0 appends; a row held is replaced or has the new row inserted before
  // it; a row past the end gets blank rows before it. Row 1 is the header row.
  bool AddRow(const std::vector<std::string>& values, long row, bool replace);
  bool AddCell(const std::string& text, int column, long row);
  // By column name, or by letters ("A", "AA") when letters is set.
  bool AddCell(const std::string& text, const std::string& column, long row, bool letters);

  void BeginTransaction() { m_bTransaction = true; }
  // Writes the sheet with the workbook; true, or throws.
  bool Commit();
  // Returns the sheet to what the workbook holds of it.
  bool RollBack();

  // Row 0 reads the current row; reads advance the current row.
  bool ReadRow(std::vector<std::string>& values, long row);
  // Row 1 gives each column's type word too.
  bool ReadRow(std::vector<CCel>& cells, long row);
  bool ReadColumn(std::vector<std::string>& values, int column);
  bool ReadColumn(std::vector<std::string>& values, const std::string& column, bool letters);
  bool ReadCell(std::string& text, int column, long row);
  bool ReadCell(std::string& text, const std::string& column, long row, bool letters);
  void GetFieldNames(std::vector<std::string>& names) const;

  long GetTotalRows() const { return m_nTotalRows; }
  int GetTotalColumns() const { return m_nTotalColumns; }
  long GetCurrentRow() const { return m_nCurrentRow; }
  const std::string& GetSheetName() const { return m_strSheetName; }
  const std::string& GetLastError() const { return m_strLastError; }
  bool GetBackupStatus() const { return m_bBackup; }
  bool GetTransactionStatus() const { return m_bTransaction; }

  // The SQL type word of an ODBC SQL type code.
  static std::string GetSQLTypeString(int sqlType);
  // base with n added: before the last blank when a unit in brackets follows
  // it ("Weight__2 (kg)"), else at the end ("Totals__2").
  static std::string FormatForDuplicate(const std::string& base, int n);

  // The workbook format version of the file at path: kOpenXmlWorkbookVersion
  // for an Office Open XML workbook (a zip archive holding a workbook part),
  // 0 for anything else or an unreadable file.
  static int XLVersionFromFile(const std::string& path);
  static constexpr int kOpenXmlWorkbookVersion = 12;

private:
  bool Open();
  void VerifySheetName();
  int CalculateColumnNumber(const std::string& column, bool letters);
  [[noreturn]] void SetException(const char* text);
  void NotifyOwner();
  bool QuitRequested();
  bool IsSheetNameUsed(const std::string& name) const;
  const ExcelSheetData* CommittedSheet(const std::string& name) const;
  std::vector<std::string> BlankRow(std::size_t columns) const;
  std::vector<std::string> RowAt(long row);
  void CutOverlongTexts();

  bool m_bAppend = false;
  bool m_bBackup = false;
  bool m_bTransaction = false;
  long m_nCurrentRow = 1;
  long m_nTotalRows = 0;
  int m_nTotalColumns = 0;
  std::string m_strSheetName;
  std::string m_strLastError;
  std::string m_strFile;
  std::vector<CCel> m_headerCells;
  std::vector<CCel> m_fieldNames;
  std::vector<std::vector<std::string>> m_rows; // row 1, the header row, first
  bool m_bNewFile = false;
  bool m_bOpen = false;
  QPointer<QObject> m_owner;
  UINT m_ownerMessage = UINT(-1);
  CAutoResetEvent* m_quitEvent = nullptr;
  std::vector<std::string> m_sheetNames;
  std::vector<ExcelSheetData> m_workbook; // as last written
};
