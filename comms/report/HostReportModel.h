// What the "Data Transfer Report" shows, without its window: the caption, the
// four columns with their titles and widths, and one row per table that
// failed in a host transfer. CHostReport is the view over it.
#pragma once
#include "TzComms_export.h"
#include "convert/framework/NetFileStat.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class TZCOMMS_EXPORT CHostReportModel {
public:
  static constexpr int kTextCategory = 30;

  enum Column : int { kCommandColumn, kDescriptionColumn, kStatusColumn, kReasonColumn, kColumnCount };

  // A column's title, and its width in widths of the character "8" in the
  // list's font; 0 for the column that takes what the others leave.
  struct ColumnSpec {
    const char* titleKey;
    UINT titleId;
    int widthInDigits;
  };
  static constexpr std::array<ColumnSpec, kColumnCount> kColumns = {{
    {"cmdNo", 9018, 8},
    {"cmdDesc", 9019, 0},
    {"status", 9020, 7},
    {"reason", 9021, 22},
  }};

  using Row = std::array<std::string, kColumnCount>;

  explicit CHostReportModel(std::string name = {});

  // The text added to the caption; empty for none.
  void SetName(std::string name) { m_strName = std::move(name); }
  const std::string& GetName() const { return m_strName; }
  // The worker's map of the transfer; it must outlive the model's use. Null
  // shows no rows.
  void SetResultMap(const CommsErrorMap* results) { m_pResults = results; }
  const CommsErrorMap* GetResultMap() const { return m_pResults; }

  // "hostReport", then " - " and the name when there is one.
  std::string GetCaption() const;
  static std::string GetColumnTitle(int column);
  // Pixel widths: digitWidth is the width of "8" in the list's font,
  // clientWidth the list's client width, scrollBarWidth that of a vertical
  // scroll bar, which the description column leaves room for. A list too
  // narrow for the others gives the description no width.
  static std::array<int, kColumnCount> ColumnWidths(int digitWidth, int clientWidth, int scrollBarWidth);

  // A failed table: its id ("%8d"), the command's name, the result ("%8d")
  // and the advice for that result.
  static Row MakeRow(const NETFILESTAT& stat);
  // One row per entry of the map, in the map's order.
  std::vector<Row> GetRows() const;

private:
  std::string m_strName;
  const CommsErrorMap* m_pResults = nullptr;
};
