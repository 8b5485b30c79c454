/*
 * Gathers the sheets in a staging file and renames it over the target at the end. The calls run
 * Create, then OpenSheet, AddRow and CommitSheet for each sheet, then Publish. The flag
 * m_published tells the destructor whether the staging file still has to go.
 */
#include "convert/totals/TotalsWorkbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace totals {

namespace {

// A name beside the target that no other receive uses.
std::string StagingPathFor(const std::string& target)
{
  // Shared by the whole process; the process id keeps other processes apart, and the loop skips
  // names left on disk.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path path(target);
  for (;;) {
    const std::string name = "." + path.filename().string() + "." +
                             std::to_string(QCoreApplication::applicationPid()) + "." +
                             std::to_string(counter++) + ".partial";
    // The same directory as the target, so the rename in Publish stays within one file system.
    const std::string candidate = (path.parent_path() / name).string();
    if (!QFile::exists(QString::fromStdString(candidate)))
      return candidate;
  }
}

} // namespace

// m_staging is computed from m_target, so m_target must stay declared first.
TotalsWorkbook::TotalsWorkbook(std::string target) : m_target(std::move(target)), m_staging(StagingPathFor(m_target))
{
}

TotalsWorkbook::~TotalsWorkbook()
{
  if (!m_published)
    Discard();
}

void TotalsWorkbook::Create()
{
  m_book.Create(m_staging, "", true, false);
}

void TotalsWorkbook::OpenSheet(const std::string& name, const std::vector<ColumnTitle>& columns)
{
  m_book.AddSheet(name);
  m_book.BeginTransaction();
  for (const ColumnTitle& column : columns)
    m_book.AddHeader(column.title, column.type, 0);
  m_book.AddHeaders(false);
}

void TotalsWorkbook::AddRow(const std::vector<std::string>& cells)
{
  m_book.AddRow(cells, 0, false);
  ++m_rows;
}

void TotalsWorkbook::CommitSheet()
{
  m_book.Commit();
  ++m_sheets;
}

bool TotalsWorkbook::Publish(std::string& error)
{
  m_book.Close();
  // Only committed sheets count; one that was opened but not committed does not make a workbook.
  if (m_sheets == 0 || !QFile::exists(QString::fromStdString(m_staging))) {
    error = "the workbook has no sheet";
    return false;
  }
  std::error_code failure;
  std::filesystem::rename(m_staging, m_target, failure);
  if (failure) {
    error = failure.message();
    Discard();
    return false;
  }
  m_published = true;
  return true;
}

// Can run twice, in a failed Publish and again in the destructor.
void TotalsWorkbook::Discard()
{
  m_book.Close();
  QFile::remove(QString::fromStdString(m_staging));
}

} // namespace totals
