// Building sheets in memory and committing them to the workbook file.
#include "core/workbook/ExcelSheet.h"

#include "core/app/AppCore.h"
#include "core/workbook/ExcelCellValue.h"
#include "core/workbook/ExcelWorkbookWriter.h"
#include "platform/messages/AppMessage.h"
#include "platform/waits/AutoResetEvent.h"
#include "platform/waits/Waits.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Characters the workbook refuses or the original driver took as syntax.
// The original list, and ':' and '\' too, which .xlsx sheet names cannot hold.
constexpr const char* kSheetNameRemoved = "-/?*[]'^;&><:\\";
constexpr const char* kColumnNameRemoved = ".?#!";
constexpr int kMaxSheetName = 31;

// Works byte by byte, which cannot damage UTF-8 as long as the listed characters are ASCII. A zero
// byte in text is dropped too, since strchr also finds the list's terminator.
std::string Remove(const std::string& text, const char* characters)
{
  std::string out;
  for (char c : text)
    if (!std::strchr(characters, c))
      out += c;
  return out;
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// At most count characters, never cutting one in half.
std::string Leftmost(const std::string& text, int count)
{
  const QString q = Q(text);
  return q.size() <= count ? text : q.left(count).toStdString();
}

// Compares without regard to case, so "Totals" and "TOTALS" count as one sheet both when names are
// handed out and when a commit looks for the sheet to replace.
bool SameSheetName(const std::string& a, const std::string& b)
{
  return Q(a).compare(Q(b), Qt::CaseInsensitive) == 0;
}

// "B2" for row 1, column 1 (both counted from 0).
std::string CellName(std::size_t row, std::size_t column)
{
  std::string letters;
  // Letters have no zero digit, hence the n - 1. Column 26 gives n = 27: 26 % 26 adds 'A', (27 -
  // 1) / 26 leaves 1, which puts another 'A' in front, so the name is "AA".
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters + std::to_string(row + 1);
}

} // namespace

CExcelSheet::CExcelSheet() = default;

CExcelSheet::CExcelSheet(const std::string& file, const std::string& sheet, bool newFile, bool backup)
{
  Create(file, sheet, newFile, backup);
}

CExcelSheet::~CExcelSheet() = default;

// Also drops the message owner and the quit event, so SetMessageOwner has to be called after this,
// and after the Create that runs it.
void CExcelSheet::Init(const std::string& file, const std::string& sheet, bool newFile, bool backup)
{
  m_strFile = file;
  m_strSheetName = sheet;
  m_bNewFile = newFile;
  m_bBackup = backup;
  m_nTotalRows = 0;
  m_nTotalColumns = 0;
  m_nCurrentRow = 1;
  m_bAppend = false;
  m_bTransaction = false;
  m_owner = nullptr;
  m_ownerMessage = UINT(-1);
  m_quitEvent = nullptr;
}

void CExcelSheet::Create(const std::string& file, const std::string& sheet, bool newFile, bool backup)
{
  Init(file, sheet, newFile, backup);
  Create();
}

// With an empty sheet name only the file is checked, and the first sheet comes from AddSheet. A
// broken rule throws before the name is recorded.
void CExcelSheet::Create()
{
  if (!m_strSheetName.empty())
    VerifySheetName();
  // A workbook that is not ours is never overwritten unasked.
  if (!m_bNewFile && QFile::exists(Q(m_strFile)))
    SetException("The workbook exists already; sheets can only be written to a new workbook.\n");
  m_bOpen = true;
  if (!m_strSheetName.empty()) {
    m_sheetNames.push_back(m_strSheetName);
    Open();
  }
}

void CExcelSheet::SetMessageOwner(QObject* owner, UINT message, CAutoResetEvent* quitEvent)
{
  m_owner = owner;
  m_ownerMessage = message;
  m_quitEvent = quitEvent;
}

// m_owner is a QPointer and turns null when the owner is destroyed, so a commit that outlives its
// window simply stops posting.
void CExcelSheet::NotifyOwner()
{
  if (m_owner && m_ownerMessage != UINT(-1))
    PostAppMessage(m_owner, m_ownerMessage, 0, 0);
}

// Called by Commit once for each row; the owner is notified before the event is looked at, so the
// row that ends a commit is reported too.
bool CExcelSheet::QuitRequested()
{
  YieldToWindows(50);
  NotifyOwner();
  if (!m_quitEvent || !m_quitEvent->TryWait())
    return false;
  m_quitEvent->Set(); // looked at, not consumed: the owner checks it too
  return true;
}

// Loads the committed form of the current sheet into the working rows. With the new-file flag it
// only resets the reading position, which is why RollBack clears that flag around its call.
bool CExcelSheet::Open()
{
  m_nCurrentRow = 1;
  if (m_bNewFile)
    return true;
  const ExcelSheetData* sheet = CommittedSheet(m_strSheetName);
  if (!sheet) {
    m_strLastError = "Error reading row\n";
    return false;
  }
  m_fieldNames = sheet->fields;
  m_rows.clear();
  std::vector<std::string> header;
  for (const CCel& field : m_fieldNames)
    header.push_back(field.text);
  // A committed sheet keeps its header only in fields, so row 1 is rebuilt here. Everything else
  // relies on m_rows[0] being the header row.
  m_rows.push_back(header);
  m_rows.insert(m_rows.end(), sheet->rows.begin(), sheet->rows.end());
  m_nTotalColumns = int(m_fieldNames.size());
  m_nTotalRows = long(m_rows.size());
  // Columns now exist, so a later AddHeaders adds to them or replaces them instead of starting
  // afresh.
  m_bAppend = true;
  return true;
}

// "Profit & Loss" loses the '&' and then gets an underscore for each of the two blanks left:
// "Profit__Loss". A cleaned name passes through unchanged, so Commit can run this again without
// renaming the sheet.
void CExcelSheet::VerifySheetName()
{
  std::string name = Remove(m_strSheetName, kSheetNameRemoved);
  std::replace(name.begin(), name.end(), ' ', '_');
  m_strSheetName = Leftmost(name, kMaxSheetName);
  if (m_strSheetName.empty())
    SetException("The sheet name is empty.");
}

// Never returns: it keeps the text for GetLastError and throws it with the code kRuleBroken.
// Checks that call it need no return of their own.
void CExcelSheet::SetException(const char* text)
{
  m_strLastError = text;
  throw CExcelException(CExcelException::kRuleBroken, text);
}

// Looks at the names handed out, including sheets not committed yet; CommittedSheet looks only at
// what has been written.
bool CExcelSheet::IsSheetNameUsed(const std::string& name) const
{
  return std::any_of(m_sheetNames.begin(), m_sheetNames.end(),
                     [&](const std::string& used) { return SameSheetName(used, name); });
}

// The pointer leads into m_workbook and is good only until the next Commit replaces that vector.
const ExcelSheetData* CExcelSheet::CommittedSheet(const std::string& name) const
{
  for (const ExcelSheetData& sheet : m_workbook)
    if (SameSheetName(sheet.name, name))
      return &sheet;
  return nullptr;
}

// Rows of the previous sheet that were not committed are dropped here. A transaction already begun
// stays open and covers the new sheet.
void CExcelSheet::AddSheet(const std::string& name)
{
  m_nTotalRows = 0;
  m_nTotalColumns = 0;
  m_nCurrentRow = 1;
  m_bAppend = false;
  m_fieldNames.clear();
  m_rows.clear();
  m_headerCells.clear();
  m_strSheetName = name;
  VerifySheetName();
  const std::string base = m_strSheetName;
  for (int n = 2; IsSheetNameUsed(m_strSheetName); ++n) {
    // The number must stay inside the name's 31 characters.
    const std::string suffix = FormatForDuplicate("", n);
    // Each try starts from base, so numbers do not pile up as "__2__3". For n = 2 the suffix takes
    // 3 characters and base is cut to 28; for n = 10 it takes 4 and base is cut to 27.
    m_strSheetName = FormatForDuplicate(Leftmost(base, kMaxSheetName - int(suffix.size())), n);
  }
  m_sheetNames.push_back(m_strSheetName);
  Open();
}

// The numeric and date words begin with those ExcelKindOfType looks for; "BINARY" and "TEXT" both
// count as text there. A code not listed becomes "TEXT".
std::string CExcelSheet::GetSQLTypeString(int sqlType)
{
  switch (sqlType) {
  case 2:
    return "CURRENCY";
  case 4:
    return "INTEGER";
  case 5:
  case -6:
    return "SMALLINT";
  case 6:
    return "FLOAT";
  case 7:
    return "REAL";
  case 8:
    return "DOUBLE";
  case 9:
  case 10:
  case 11:
    return "DATETIME";
  case -4:
  case -3:
  case -2:
    return "BINARY";
  default:
    return "TEXT";
  }
}

std::string CExcelSheet::FormatForDuplicate(const std::string& base, int n)
{
  const auto blank = base.rfind(' ');
  // The bracket must open after the last blank. "Net Weight (kg)" gives "Net Weight__2 (kg)", but
  // in "Weight (short tons)" the last blank lies inside the brackets, so the number goes to the
  // end.
  if (blank != std::string::npos && base.find('(', blank) != std::string::npos)
    return base.substr(0, blank) + "__" + std::to_string(n) + base.substr(blank);
  return base + "__" + std::to_string(n);
}

// The column is only collected; it reaches the sheet when AddHeaders(bool) runs.
void CExcelSheet::AddHeader(const std::string& name, int sqlType, int size)
{
  const std::string clean = Remove(name, kColumnNameRemoved);
  std::string type = GetSQLTypeString(sqlType);
  if ((sqlType == 1 || sqlType == -2) && size > 0)
    type += "(" + std::to_string(size) + ")";
  std::string unique = clean;
  const auto taken = [this](const std::string& n) {
    // Names are compared exactly, case included, and only with the columns collected so far. They
    // are compared after cleaning: "Net.Wt" and "NetWt" both become "NetWt", and the second is
    // stored as "NetWt__2".
    return std::any_of(m_headerCells.begin(), m_headerCells.end(), [&](const CCel& c) { return c.text == n; });
  };
  for (int n = 2; taken(unique); ++n)
    unique = FormatForDuplicate(clean, n);
  m_headerCells.push_back({unique, type, size});
}

bool CExcelSheet::AddHeaders(bool replace)
{
  const std::vector<CCel> headers = std::move(m_headerCells);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. The collected
  // columns are gone even if the call below throws.
  m_headerCells.clear();
  return AddHeaders(headers, replace);
}

bool CExcelSheet::AddHeaders(const std::vector<CCel>& headers, bool replace)
{
  // The sheet has no committed columns yet. Setting the count first lets the headers pass
  // AddHeaderRow's check against a narrower row.
  if (!m_bAppend) {
    m_nTotalColumns = int(headers.size());
    AddHeaderRow(headers, 1);
    m_nTotalRows = std::max(m_nTotalRows, 1L);
    return true;
  }
  if (replace)
    return AddHeaderRow(headers, 1);
  // The new columns go behind those held: 3 held and 2 new make a header row of 5, and existing
  // cells keep their places.
  std::vector<CCel> all = m_fieldNames;
  all.insert(all.end(), headers.begin(), headers.end());
  try {
    AddHeaderRow(all, 1);
  } catch (const CExcelException&) {
    // An exception from the commit inside AddHeaderRow ends up here as well, so the caller sees
    // this text and kRuleBroken instead of the original code.
    SetException("Problems with adding headers\n");
  }
  return true;
}

// The row number is ignored; the header always goes to row 1. Fields and m_rows[0] are set
// together because cells are read from the one and column types from the other.
bool CExcelSheet::AddHeaderRow(const std::vector<CCel>& headers, long)
{
  if (int(headers.size()) < m_nTotalColumns)
    SetException("Number of columns in new header row cannot be less than the number of columns in previous header row");
  m_nTotalColumns = int(headers.size());
  m_fieldNames = headers;
  std::vector<std::string> texts;
  for (const CCel& header : headers)
    texts.push_back(header.text);
  if (m_rows.empty())
    m_rows.push_back(texts);
  else
    m_rows[0] = texts;
  m_nTotalRows = long(m_rows.size());
  // Outside a transaction every change writes the whole workbook at once. Calling BeginTransaction
  // before filling a sheet leaves one write, at the explicit Commit.
  if (!m_bTransaction)
    Commit();
  return true;
}

std::vector<std::string> CExcelSheet::BlankRow(std::size_t columns) const
{
  return std::vector<std::string>(columns, " ");
}

// The checks come first, so a refused row changes nothing. The rows change before the commit, so a
// failed write leaves the new row in memory, though not in the file.
bool CExcelSheet::AddRow(const std::vector<std::string>& values, long row, bool replace)
{
  if (row < 0)
    SetException("Desired row is greater than total number of rows in spreadsheet\n");
  if (row == 1) {
    if (int(values.size()) < m_nTotalColumns)
      SetException("Number of columns in new header row cannot be less than the number of columns in previous header row");
    // The names change; the column types stay with their places.
    std::vector<CCel> fields;
    // A column beyond the former fields has no type to inherit and gets an empty type word and
    // size 0.
    for (std::size_t i = 0; i < values.size(); ++i)
      fields.push_back({values[i], i < m_fieldNames.size() ? m_fieldNames[i].type : std::string(),
                        i < m_fieldNames.size() ? m_fieldNames[i].size : 0});
    m_fieldNames = fields;
    m_nTotalColumns = int(fields.size());
  } else {
    if (m_nTotalColumns == 0)
      SetException("No header row. Add header row first\n");
    // Shorter rows are accepted and stored without padding, so code that reads m_rows must check
    // each row's own size.
    if (values.size() > m_fieldNames.size())
      SetException("Number of columns to be added cannot be greater than the number of fields\n");
  }

  const std::size_t held = m_rows.size();
  if (row == 0) {
    m_rows.push_back(values);
  } else if (std::size_t(row) <= held) {
    if (replace)
      m_rows[std::size_t(row - 1)] = values;
    else
      m_rows.insert(m_rows.begin() + (row - 1), values);
  } else {
    // With 2 rows held and row 5 wanted, blank rows 3 and 4 are added first, so the push below
    // lands on row 5.
    while (m_rows.size() < std::size_t(row - 1))
      m_rows.push_back(BlankRow(std::size_t(m_nTotalColumns)));
    m_rows.push_back(values);
  }
  m_nTotalRows = long(m_rows.size());
  if (!m_bTransaction)
    Commit();
  return true;
}

// Row 0 starts a new row each time, so to fill one row cell by cell, give its number.
bool CExcelSheet::AddCell(const std::string& text, int column, long row)
{
  if (column == 0)
    SetException("Column cannot be zero\n");
  // One column past the fields gets through here, but AddRow accepts it only for row 1, where it
  // adds a column; in a data row it throws.
  if (column < 0 || std::size_t(column) > m_fieldNames.size() + 1)
    SetException("Cell column to be added cannot be greater than the number of fields\n");
  const std::size_t index = std::size_t(column - 1);
  if (row >= 1 && std::size_t(row) <= m_rows.size()) {
    // Works on a copy, so the held row stays intact if AddRow refuses the new one.
    std::vector<std::string> cells = m_rows[std::size_t(row - 1)];
    if (cells.size() <= index)
      cells.resize(index + 1);
    cells[index] = text;
    return AddRow(cells, row, true);
  }
  std::vector<std::string> cells = BlankRow(std::max(std::size_t(m_nTotalColumns), index + 1));
  cells[index] = text;
  return AddRow(cells, row, false);
}

bool CExcelSheet::AddCell(const std::string& text, const std::string& column, long row, bool letters)
{
  const int number = CalculateColumnNumber(column, letters);
  // A column number below 1 gives false without touching the sheet, while an unknown name has
  // already thrown.
  return number >= 1 && AddCell(text, number, row);
}

// "B" is 2 and "AB" is 26 * 1 + 2 = 28. With letters set, a name of one or two characters is
// always taken as letters; longer ones are still looked up among the fields, case included. A lone
// digit such as "1" comes out as -15, which the callers turn away.
int CExcelSheet::CalculateColumnNumber(const std::string& column, bool letters)
{
  if (letters && (column.size() == 1 || column.size() == 2)) {
    const auto place = [](char c) { return std::toupper(static_cast<unsigned char>(c)) - 'A' + 1; };
    return column.size() == 1 ? place(column[0]) : 26 * place(column[0]) + place(column[1]);
  }
  for (std::size_t i = 0; i < m_fieldNames.size(); ++i)
    if (m_fieldNames[i].text == column)
      return int(i + 1);
  SetException("Invalid field name or column alphabet\n");
}

// A text longer than a cell holds would fail the whole workbook. It is cut
// in the rows held as well, so that they match the workbook and a later
// commit neither cuts nor logs it again.
void CExcelSheet::CutOverlongTexts()
{
  // row and column count from 0 as in m_rows, the form CellName expects, so the log names the cell
  // as the spreadsheet shows it.
  const auto cut = [this](std::string& text, std::size_t row, std::size_t column) {
    std::size_t length = 0;
    if (!CutExcelCellText(text, length))
      return false;
    TzLog("Workbook " + m_strFile + ", sheet \"" + m_strSheetName + "\", cell " + CellName(row, column) + ": " +
          std::to_string(length) + " characters, more than a cell holds; cut to " +
          std::to_string(kExcelMaxCellText));
    return true;
  };
  // Header texts are held twice, so a cut field name is copied to m_rows[0]. The data loop below
  // can then start at row 1 and not log the header again.
  for (std::size_t c = 0; c < m_fieldNames.size(); ++c)
    if (cut(m_fieldNames[c].text, 0, c) && !m_rows.empty() && c < m_rows[0].size())
      m_rows[0][c] = m_fieldNames[c].text;
  for (std::size_t r = 1; r < m_rows.size(); ++r)
    for (std::size_t c = 0; c < m_rows[r].size(); ++c)
      cut(m_rows[r][c], r, c);
}

// Builds this sheet from the held rows, puts it into a copy of the workbook, writes that copy and
// only then adopts it.
bool CExcelSheet::Commit()
{
  VerifySheetName();
  CutOverlongTexts();
  ExcelSheetData sheet;
  sheet.name = m_strSheetName;
  sheet.fields = m_fieldNames;
  // Starts at 1 because the header travels in sheet.fields.
  for (std::size_t r = 1; r < m_rows.size(); ++r) {
    sheet.rows.push_back(m_rows[r]);
    // Asked after the row is added, so a quit request still leaves that row in. The rows reached
    // so far are written as a complete sheet; the rest stay in m_rows only.
    if (QuitRequested())
      break;
  }

  // The copy keeps m_workbook equal to the last good write if WriteExcelWorkbook throws.
  std::vector<ExcelSheetData> book = m_workbook;
  // A sheet committed before is replaced where it stands, so repeated commits keep the order of
  // the sheets.
  auto same = std::find_if(book.begin(), book.end(), [&](const ExcelSheetData& s) { return SameSheetName(s.name, sheet.name); });
  if (same != book.end())
    *same = std::move(sheet);
  else
    book.push_back(std::move(sheet));
  try {
    WriteExcelWorkbook(m_strFile, book);
  } catch (const CExcelException& e) {
    m_strLastError = e.what();
    throw;
  }
  m_workbook = std::move(book);
  if (!m_bAppend) {
    m_nTotalColumns = int(m_fieldNames.size());
    m_bAppend = true;
  }
  // Reached only after a successful write; when the write throws, the transaction stays open.
  m_bTransaction = false;
  return true;
}

// A sheet never committed has nothing to go back to and throws before anything changes. Otherwise
// Open reloads fields and rows, and the reading position returns to row 1.
bool CExcelSheet::RollBack()
{
  if (!CommittedSheet(m_strSheetName))
    SetException("Error in returning to previous state\n");
  const bool newFile = m_bNewFile;
  m_bNewFile = false; // reload whatever the flag says
  Open();
  m_bNewFile = newFile;
  m_bTransaction = false;
  return true;
}

// Rows count from 1, and 0 means the current row. The bounds come from m_nTotalRows, so whatever
// changes m_rows must update that count too.
std::vector<std::string> CExcelSheet::RowAt(long row)
{
  if (row < 0 || row > m_nTotalRows)
    SetException("Desired row is greater than total number of rows in spreadsheet\n");
  if (row == 0) {
    if (m_nCurrentRow > m_nTotalRows)
      SetException("Error reading row\n");
    row = m_nCurrentRow;
  }
  return m_rows[std::size_t(row - 1)];
}

bool CExcelSheet::ReadRow(std::vector<std::string>& values, long row)
{
  // Running off the end while reading in sequence gives false, so a loop can end on it; an
  // explicit row out of range throws from RowAt.
  if (row == 0 && m_nCurrentRow > m_nTotalRows)
    return false;
  const long read = row == 0 ? m_nCurrentRow : row;
  values = RowAt(row);
  // An explicit row moves the position as well: after row 3 is read, row 0 gives row 4.
  m_nCurrentRow = read + 1;
  return true;
}

bool CExcelSheet::ReadRow(std::vector<CCel>& cells, long row)
{
  std::vector<std::string> values;
  // Noted before the other ReadRow moves m_nCurrentRow on; otherwise the header row could not be
  // recognised below.
  const long read = row == 0 ? m_nCurrentRow : row;
  if (!ReadRow(values, row))
    return false;
  cells.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    CCel cell{values[i], std::string(), 0};
    if (read == 1 && i < m_fieldNames.size()) {
      cell.type = m_fieldNames[i].type;
      cell.size = m_fieldNames[i].size;
    }
    cells.push_back(cell);
  }
  return true;
}

// Gives one entry for each row held, the header first. A row too short for the column gives an
// empty text, so entries stay in line with row numbers.
bool CExcelSheet::ReadColumn(std::vector<std::string>& values, int column)
{
  if (column == 0)
    SetException("Column cannot be zero\n");
  values.clear();
  for (const auto& row : m_rows)
    values.push_back(column > 0 && std::size_t(column) <= row.size() ? row[std::size_t(column - 1)] : std::string());
  return true;
}

bool CExcelSheet::ReadColumn(std::vector<std::string>& values, const std::string& column, bool letters)
{
  const int number = CalculateColumnNumber(column, letters);
  return number >= 1 && ReadColumn(values, number);
}

// Does not move the reading position, so with row 0 several cells of the current row can be read
// in turn. A column outside the row clears text and gives false, while column 0 throws.
bool CExcelSheet::ReadCell(std::string& text, int column, long row)
{
  if (column == 0)
    SetException("Column cannot be zero\n");
  const std::vector<std::string> cells = RowAt(row);
  if (column < 0 || std::size_t(column) > cells.size()) {
    text.clear();
    return false;
  }
  text = cells[std::size_t(column - 1)];
  return true;
}

bool CExcelSheet::ReadCell(std::string& text, const std::string& column, long row, bool letters)
{
  const int number = CalculateColumnNumber(column, letters);
  return number >= 1 && ReadCell(text, number, row);
}

void CExcelSheet::GetFieldNames(std::vector<std::string>& names) const
{
  names.clear();
  for (const CCel& field : m_fieldNames)
    names.push_back(field.text);
}
