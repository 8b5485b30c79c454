// The .xlsx writer over libxlsxwriter.
#include "core/workbook/ExcelWorkbookWriter.h"

#include "core/workbook/ExcelCellValue.h"
#include "core/workbook/ExcelException.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

[[noreturn]] void Fail(const std::string& reason)
{
  throw CExcelException(CExcelException::kWriteFailed, reason);
}

void Check(lxw_error error, const std::string& what)
{
  if (error != LXW_NO_ERROR)
    Fail(what + ": " + lxw_strerror(error));
}

// A name beside the target that no other writer uses.
std::string TemporaryPath(const std::string& path)
{
  static std::atomic<unsigned> counter{0};
  for (;;) {
    const std::string candidate = path + "." + std::to_string(QCoreApplication::applicationPid()) + "." +
                                  std::to_string(counter++) + ".tmp";
    if (!QFile::exists(QString::fromStdString(candidate)))
      return candidate;
  }
}

struct Formats {
  lxw_format* title;
  lxw_format* centred;
  lxw_format* date;
  lxw_format* centredDate;
};

Formats MakeFormats(lxw_workbook* book)
{
  Formats f{};
  f.title = workbook_add_format(book);
  format_set_bold(f.title);
  format_set_italic(f.title);
  format_set_font_size(f.title, kExcelTitleFontSize);
  format_set_pattern(f.title, LXW_PATTERN_SOLID);
  format_set_bg_color(f.title, kExcelTitleFill);
  format_set_align(f.title, LXW_ALIGN_CENTER);
  format_set_align(f.title, LXW_ALIGN_VERTICAL_CENTER);
  f.centred = workbook_add_format(book);
  format_set_align(f.centred, LXW_ALIGN_CENTER);
  f.date = workbook_add_format(book);
  format_set_num_format(f.date, "yyyy-mm-dd hh:mm:ss");
  f.centredDate = workbook_add_format(book);
  format_set_num_format(f.centredDate, "yyyy-mm-dd hh:mm:ss");
  format_set_align(f.centredDate, LXW_ALIGN_CENTER);
  return f;
}

int DisplayLength(const std::string& utf8) { return int(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).size()); }

void WriteSheet(lxw_workbook* book, const Formats& formats, const ExcelSheetData& sheet)
{
  const std::string name = ExcelTextAsUtf8(sheet.name);
  Check(workbook_validate_sheet_name(book, name.c_str()), "Sheet \"" + name + "\"");
  lxw_worksheet* ws = workbook_add_worksheet(book, name.c_str());
  if (!ws)
    Fail("Sheet \"" + name + "\" could not be added");

  // The formatting covers the titles up to the first empty one.
  std::size_t titled = 0;
  while (titled < sheet.fields.size() && !sheet.fields[titled].text.empty())
    ++titled;
  std::vector<double> widths(titled, 0);

  std::vector<ExcelColumnKind> kinds;
  for (std::size_t c = 0; c < sheet.fields.size(); ++c) {
    const std::string title = ExcelTextAsUtf8(sheet.fields[c].text);
    kinds.push_back(ExcelKindOfType(sheet.fields[c].type));
    Check(worksheet_write_string(ws, 0, lxw_col_t(c), title.c_str(), c < titled ? formats.title : nullptr),
          "Title \"" + title + "\"");
    if (c < titled)
      widths[c] = DisplayLength(title) * 1.2; // bold italic runs wider
  }
  if (titled)
    Check(worksheet_set_row(ws, 0, kExcelTitleHeight, nullptr), "Title row");

  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const lxw_row_t row = lxw_row_t(r + 1);
    const auto& cells = sheet.rows[r];
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const bool centred = c < titled;
      const ExcelColumnKind kind = c < kinds.size() ? kinds[c] : ExcelColumnKind::Text;
      const std::string text = ExcelTextAsUtf8(cells[c]);
      const std::string where = "Cell " + std::to_string(r + 2) + "," + std::to_string(c + 1);
      double number = 0;
      ExcelDateTime when;
      int length = DisplayLength(text);
      if (kind != ExcelColumnKind::Text && QString::fromStdString(text).trimmed().isEmpty())
        continue;
      if (kind == ExcelColumnKind::Number && ParseExcelNumber(text, number)) {
        Check(worksheet_write_number(ws, row, lxw_col_t(c), number, centred ? formats.centred : nullptr), where);
      } else if (kind == ExcelColumnKind::DateTime && ParseExcelDateTime(text, when)) {
        lxw_datetime dt{when.year, when.month, when.day, when.hour, when.minute, double(when.second)};
        Check(worksheet_write_datetime(ws, row, lxw_col_t(c), &dt, centred ? formats.centredDate : formats.date),
              where);
        length = 19;
      } else if (!text.empty()) {
        Check(worksheet_write_string(ws, row, lxw_col_t(c), text.c_str(), centred ? formats.centred : nullptr),
              where);
      }
      if (centred)
        widths[c] = std::max(widths[c], double(length));
    }
  }
  for (std::size_t c = 0; c < titled; ++c)
    Check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(255.0, std::ceil(widths[c]) + 2), nullptr),
          "Column width");
}

} // namespace

void WriteExcelWorkbook(const std::string& path, const std::vector<ExcelSheetData>& sheets)
{
  const std::string temporary = TemporaryPath(path);
  lxw_workbook* book = workbook_new(temporary.c_str());
  if (!book)
    Fail("The workbook could not be started");
  try {
    const Formats formats = MakeFormats(book);
    for (const ExcelSheetData& sheet : sheets)
      WriteSheet(book, formats, sheet);
  } catch (...) {
    workbook_close(book); // frees it; the half-made file goes below
    QFile::remove(QString::fromStdString(temporary));
    throw;
  }
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    QFile::remove(QString::fromStdString(temporary));
    Fail(std::string("The workbook could not be written: ") + lxw_strerror(closed));
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    QFile::remove(QString::fromStdString(temporary));
    Fail("The workbook could not be saved as " + path + ": " + error.message());
  }
}
