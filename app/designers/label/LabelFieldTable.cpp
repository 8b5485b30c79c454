#include "app/designers/label/LabelFieldTable.h"

#include "app/designers/label/FieldUsage.h"
#include "convert/label/LabelDesignerFormat.h"
#include "core/app/AppCore.h"

#include <QPainter>
#include <QPen>

#include <cctype>
#include <cstdio>
#include <iterator>

namespace labelfieldtable {
namespace {

constexpr int kUnitColumn = 100; // u: the columns after the number

struct Option {
  const char* key;
  UINT id;
};
// The unit-price options a price field's parameter picks, in order.
constexpr Option kBackCalcOptions[] = {
  {"default", 6896},     {"backCalc1Dp", 6897},  {"backCalc2Dp", 6898}, {"backCalc3Dp", 6899}, {"backCalc4Dp", 6900},
  {"backCalc100g", 6901}, {"pricePaid", 6902}, {"noPromo", 6903},     {"altCurrency", 6904},
};
// The weight options of the weight/items field.
constexpr Option kWeightOptions[] = {{"default", 6896}, {"wtNetItems", 6825}};

struct LogoReference {
  BYTE parameter;
  Option text;
};
constexpr LogoReference kLogoReferences[] = {
  {251, {"tracScheme", 6893}}, {252, {"supNutri", 8017}},   {253, {"mainNutri", 8018}},
  {254, {"safeHandling", 8016}}, {255, {"pluDefined", 8015}},
};

std::string OptionText(const Option* options, std::size_t count, BYTE parameter, bool& found)
{
  found = parameter < count;
  return found ? GetLangString(10, options[parameter].key, options[parameter].id) : std::string();
}

std::string Millimetres(LONG units)
{
  char text[32];
  std::snprintf(text, sizeof text, "%3ld.%ld", static_cast<long>(units / 10), static_cast<long>(units % 10));
  return text;
}

std::string TrimRight(std::string text)
{
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

QString FromStd(const std::string& text)
{
  return QString::fromStdString(text);
}

} // namespace

const std::array<Column, kColumnCount>& Columns()
{
  static constexpr int u = kUnitColumn;
  static const std::array<Column, kColumnCount> columns = {{
    {"fld", 8000, 0, 100, 20},
    {"fieldDescription", 8001, u, 375, 20},
    {"x1", 8002, u + 375, 100, 30},
    {"y1", 8003, u + 475, 100, 30},
    {"x2", 8004, u + 575, 100, 30},
    {"y2", 8005, u + 675, 100, 30},
    {"font", 8006, u + 775, 125, 30},
    {"fieldUsage", 8007, u + 900, 300, 30},
    {"rotn", 8008, u + 1200, 125, 30},
    {"wd", 8009, u + 1325, 100, 30},
    {"ht", 8010, u + 1425, 100, 30},
    {"comments", 8011, u + 1525, 0, 30},
  }};
  return columns;
}

int PageCount(int pageHeight, int formatHeight, int objectCount)
{
  return pageHeight > formatHeight + (objectCount + 4) * kRowHeight ? 1 : 2;
}

int LabelTopOnPage(bool onTablePage, int /*formatHeight*/, int objectCount)
{
  return onTablePage ? objectCount * kRowHeight + 128 : 500;
}

std::string ReferenceText(const CField& field)
{
  const BYTE parameter = field.m_nParameter;
  bool found = false;
  std::string text;
  switch (field.m_nUsage) {
  case 7:
  case 22:
  case 29: text = OptionText(kBackCalcOptions, std::size(kBackCalcOptions), parameter, found); break;
  case 8: text = OptionText(kWeightOptions, std::size(kWeightOptions), parameter, found); break;
  case kUsageBarcode:
    if (parameter == 0) {
      text = GetLangString(10, "pluDefined", 8015);
      found = true;
    }
    break;
  case kUsageLogo:
    for (const LogoReference& logo : kLogoReferences)
      if (logo.parameter == parameter) {
        text = GetLangString(22, logo.text.key, logo.text.id);
        found = true;
      }
    break;
  default: break;
  }
  if (!found) {
    char value[16];
    std::snprintf(value, sizeof value, " = %d", parameter);
    text = GetLangString(22, "reference", 8014) + value;
  }
  return TrimRight(text);
}

std::array<std::string, kColumnCount> RowCells(int number, const CDrawObj& object)
{
  const CField& field = object.m_field;
  const bool line = field.m_nUsage == kUsageLine;
  CRect r = object.m_position;
  // A line keeps the direction it was drawn in; the table lists its ends as
  // a field's corners.
  if (line && r.top > r.bottom)
    std::swap(r.top, r.bottom);
  std::array<std::string, kColumnCount> cells;
  char text[32];
  std::snprintf(text, sizeof text, "%4d", number);
  cells[0] = text;
  cells[1] = labelusage::UsageText(field.m_nUsage);
  cells[2] = Millimetres(r.left);
  cells[3] = Millimetres(r.bottom);
  cells[4] = Millimetres(r.right);
  cells[5] = Millimetres(r.top);
  const unsigned char font = field.m_nFont;
  cells[6] = std::isalnum(font) ? std::string(1, static_cast<char>(font)) : std::string("-");
  cells[7] = ReferenceText(field);
  char degrees[24];
  std::snprintf(degrees, sizeof degrees, "%4d\xC2\xB0", field.m_nRotation * 90);
  cells[8] = degrees;
  if (line) {
    std::snprintf(text, sizeof text, "%3d", field.m_nFont);
    cells[9] = text;
    cells[10] = "-";
  } else {
    cells[9] = Millimetres(r.right - r.left);
    cells[10] = Millimetres(r.bottom - r.top);
  }
  return cells;
}

std::string HeaderText(const std::string& description, int number, int rotation, const std::string& time,
                       const std::string& fileName)
{
  char middle[64];
  std::snprintf(middle, sizeof middle, " %d - %d\xC2\xB0        ", number, rotation * 90);
  std::string header = description + "        " + GetLangString(22, "format", 8012) + middle + time;
  if (!fileName.empty())
    header += ", [" + fileName + "]";
  return header;
}

std::string FooterText(int page, int pageCount)
{
  char text[48];
  std::snprintf(text, sizeof text, "Page %d of %d", page, pageCount);
  return text;
}

void Draw(QPainter& painter, const QRect& page, const std::vector<const CDrawObj*>& rows, int objectCount)
{
  painter.save();
  const int left = page.left();
  const int right = page.right();
  const int top = page.top() + kTableTop;
  const int bottom = top + (objectCount + 1) * kRowHeight;
  const QPen outline(Qt::black, kOutlinePen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(outline);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
  painter.drawLine(left + kOutlinePen, top + kRowHeight, right - kOutlinePen, top + kRowHeight);

  painter.setPen(QPen(Qt::black, kRulePen));
  const auto& columns = Columns();
  for (std::size_t n = 1; n < columns.size(); ++n)
    painter.drawLine(left + columns[n].left, top, left + columns[n].left, bottom);
  for (int y = top + 2 * kRowHeight; y < bottom; y += kRowHeight)
    painter.drawLine(left, y, right, y);

  auto cellRect = [&](const Column& column, int y) {
    const int x = left + column.left;
    const int width = column.width > 0 ? column.width : right - x;
    return QRect(x, y, width, kRowHeight);
  };
  for (const Column& column : columns)
    painter.drawText(cellRect(column, top), Qt::AlignCenter | Qt::TextSingleLine,
                     FromStd(GetLangString(22, column.key, column.id)));
  int number = 0;
  // Each row's text is centred in its band below the heading.
  int y = top + kRowHeight;
  for (const CDrawObj* object : rows) {
    const auto cells = RowCells(number++, *object);
    for (std::size_t n = 0; n < columns.size(); ++n) {
      const QRect cell = cellRect(columns[n], y).adjusted(columns[n].indent, 0, 0, 0);
      painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FromStd(cells[n]));
    }
    y += kRowHeight;
  }
  painter.restore();
}

} // namespace labelfieldtable
