// The printed plan of a label format: a header naming the format, a table of
// its fields (number, usage, corners in millimetres, font, reference,
// rotation, size) and a footer counting the pages. Units are 0.1 mm on
// paper; the table is laid out with y growing down the page.
#pragma once
#include "platform/types/WinTypes.h"

#include <QRect>

#include <array>
#include <string>
#include <vector>

class CDrawObj;
class CField;
class QPainter;

namespace labelfieldtable {

inline constexpr int kRowHeight = 32;
// The table's top below the page's top; the header and footer bands.
inline constexpr int kTableTop = 50;
inline constexpr int kBandHeight = 25;
inline constexpr int kOutlinePen = 6;
inline constexpr int kRulePen = 2;
inline constexpr int kColumnCount = 12;

struct Column {
  const char* key; // heading, category 22
  UINT id;
  int left;  // from the table's left edge
  int width; // 0: to the table's right edge
  int indent;
};
const std::array<Column, kColumnCount>& Columns();

// 1 when the label drawing fits below the table on its page, else 2.
int PageCount(int pageHeight, int formatHeight, int objectCount);
// Where the label's top edge is printed, from the page's top.
int LabelTopOnPage(bool onTablePage, int formatHeight, int objectCount);

// The reference column of a field: its parameter, or the name of the
// option or logo the parameter stands for.
std::string ReferenceText(const CField& field);
// The cells of a row; number counts from 0.
std::array<std::string, kColumnCount> RowCells(int number, const CDrawObj& object);

std::string HeaderText(const std::string& description, int number, int rotation, const std::string& time,
                       const std::string& fileName);
std::string FooterText(int page, int pageCount);

// The table on page (y down): outline, heading, rule lines and one row per
// object given, for a format holding objectCount objects.
void Draw(QPainter& painter, const QRect& page, const std::vector<const CDrawObj*>& rows, int objectCount);

} // namespace labelfieldtable
