/*
 * Builds the report's texts and column widths from plain values, with no widget involved. Rows are
 * made afresh from the borrowed result map on each GetRows call, with the advice taken from
 * StatusToAdvice.
 */
#include "comms/report/HostReportModel.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

std::string Number8(int value)
{
  // The longest int takes 11 characters, so 16 is enough; 8 is only a minimum width.
  char text[16];
  std::snprintf(text, sizeof text, "%8d", value);
  return text;
}

} // namespace

CHostReportModel::CHostReportModel(std::string name) : m_strName(std::move(name)) {}

std::string CHostReportModel::GetCaption() const
{
  std::string caption = GetLangString(kTextCategory, "hostReport", 9017);
  if (!m_strName.empty())
    caption += " - " + m_strName;
  return caption;
}

std::string CHostReportModel::GetColumnTitle(int column)
{
  if (column < 0 || column >= kColumnCount)
    return {};
  const ColumnSpec& spec = kColumns[static_cast<std::size_t>(column)];
  return GetLangString(kTextCategory, spec.titleKey, spec.titleId);
}

std::array<int, CHostReportModel::kColumnCount> CHostReportModel::ColumnWidths(int digitWidth, int clientWidth,
                                                                                int scrollBarWidth)
{
  std::array<int, kColumnCount> widths{};
  int fixed = 0;
  for (std::size_t column = 0; column < widths.size(); ++column) {
    widths[column] = kColumns[column].widthInDigits * digitWidth;
    fixed += widths[column];
  }
  // With digitWidth 7, the fixed columns take 56 + 49 + 154 = 259; a client width of 500 and a
  // scroll bar of 17 leave 224.
  widths[kDescriptionColumn] = std::max(0, clientWidth - scrollBarWidth - fixed);
  return widths;
}

CHostReportModel::Row CHostReportModel::MakeRow(const NETFILESTAT& stat)
{
  return {Number8(stat.tableId), CHComms::GetNetCmdString(stat.tableId), Number8(stat.result),
          StatusToAdvice(stat.result)};
}

std::vector<CHostReportModel::Row> CHostReportModel::GetRows() const
{
  std::vector<Row> rows;
  if (!m_pResults)
    return rows;
  rows.reserve(m_pResults->size());
  // The map's key is ignored; table and result come from the entry's value. No entry is filtered
  // out, not even one with result 0.
  for (const auto& entry : *m_pResults)
    rows.push_back(MakeRow(entry.second));
  return rows;
}
