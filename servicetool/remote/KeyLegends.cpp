/*
 * Works out what a key shows from the layouts the scale reported and the legend tables, keeping no
 * state between calls. layoutsOf takes the few values needed from the connection state; the main,
 * fixed and LK key functions then give a caption with its style or tool tip. The first two use the
 * layout number directly as the column, while the LK function adds the LK offset whatever the
 * scale is. currentLegend picks the column by keyboard family instead, and recordedKeyLine builds
 * on it, so a recorded line carries the legend of the connected keyboard.
 */
#include "servicetool/remote/KeyLegends.h"

#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/remote/KeyLegendTables.h"

namespace KeyLegends {

namespace {

struct KeyRange
{
  int first, last;
};

// The key ranges in which one manager layout needs a face other than Arial; both ends of a range
// belong to it.
struct FaceRule
{
  int managerLayout;
  LegendFace face;
  KeyRange keys[7]; // unused entries are {0, 0}, which no key number meets
};

// Manager layouts whose keys carry Greek or Arabic letters.
const FaceRule faceRules[] = {
    {2, LegendFace::Symbol, {{1, 7}, {14, 22}, {29, 34}}},
    {7, LegendFace::Symbol, {{16, 22}, {27, 34}, {41, 44}}},
    {12, LegendFace::Symbol, {{16, 22}, {27, 34}, {41, 44}}},
    {4, LegendFace::QuranStandard, {{1, 10}, {14, 22}, {27, 33}}},
    {9, LegendFace::QuranStandard, {{1, 10}, {14, 22}, {27, 33}, {35, 35}, {40, 47}, {55, 56}, {59, 59}}},
    {14, LegendFace::QuranStandard, {{1, 23}, {27, 35}, {40, 43}, {53, 56}, {58, 58}}},
};

// Layout 7 with key 30 falls in the range 27 to 34 and gives Symbol; key 25 lies between two
// ranges and gives Arial, as does a layout without a rule.
LegendFace managerFace(int managerLayout, int k)
{
  for (const FaceRule& rule : faceRules) {
    if (rule.managerLayout != managerLayout)
      continue;
    for (const KeyRange& range : rule.keys)
      if (k >= range.first && k <= range.last)
        return rule.face;
  }
  return LegendFace::Arial;
}

struct LkToolTip
{
  int key;
  const char* text;
};

// The manager functions printed on the LK keyboard's left block.
constexpr LkToolTip lkToolTips[] = {
    {1, "Products"},
    {2, "Grand Totals (X)"},
    {3, "Grand Totals (Z)"},
    {4, "PLU File List"},
    {5, "Keyboard Setup"},
    {6, "Cal Sensor (Service Mode)"},
    {13, "Sign On Message"},
    {14, "Tax Rate"},
    {15, "Date & Time"},
    {16, "Standard Key Assign"},
    {17, "Label Setup"},
    {18, "Diagnostics (Service Mode)"},
    {25, "PLU Change Price"},
    {26, "PLU Create & Edit"},
    {27, "Barcode Format"},
    {28, "PLU Assign Key"},
    {29, "Operator Assign Key"},
    {30, "30"},
    {37, "Comms Auto Config"},
    {38, "Machine ID"},
    {39, "Network Map"},
    {40, "Network Dump"},
    {41, "Comms Advanced Setup"},
};

// The sum is not checked here: manager layout 2 on an LK scale gives column 17, but layout 4 gives
// 19, one past the table.
int managerColumn(const KeyboardLayouts& layouts)
{
  return layouts.managerLayout + (layouts.lkFamily ? KeyLegendTables::lkManagerOffset : 0);
}

// On an LK scale, sales layout 0 already gives the last column, 9, and layout 1 gives 10, which
// lies outside the table.
int salesColumn(const KeyboardLayouts& layouts)
{
  return layouts.salesLayout + (layouts.lkFamily ? KeyLegendTables::lkSalesOffset : 0);
}

} // namespace

KeyboardLayouts layoutsOf(const ScaleConnectionState& state)
{
  KeyboardLayouts layouts;
  layouts.managerLayout = state.managerLayout;
  layouts.salesLayout = state.salesLayout;
  layouts.touchscreenKeyboard = state.touchscreenKeyboard;
  layouts.lkFamily = state.scaleCpuType == ScaleConnectionState::kCpuTypeLkFamily;
  return layouts;
}

// The first test that fits decides. A leading digit comes first, so "00" takes 13 points in
// whatever face.
std::optional<int> mainCaptionSize(const QString& caption, LegendFace face)
{
  if (caption.isEmpty())
    return std::nullopt;
  const QChar first = caption.at(0);
  if (first >= u'0' && first <= u'9')
    return 13;
  if (caption == QStringLiteral("-") || caption == QStringLiteral("+"))
    return 16;
  // Standing before the letter tests, this gives "Y" 9 points in this face, where Arial or Symbol
  // would give it 48.
  if (face == LegendFace::QuranStandard)
    return 9;
  if (caption == QStringLiteral("Y"))
    return 48;
  if (caption == QStringLiteral("x"))
    return 24;
  return 15;
}

MainKeyLegend mainKeyLegend(int k, KeyboardMode mode, const KeyboardLayouts& layouts,
                            const KeyLegendTables& legends)
{
  MainKeyLegend result;
  // Keys 1 to 13 are hidden in manager layouts 10 to 14 and in sales layouts 6 to 8. A hidden key
  // still has its other fields filled in.
  const bool topRow = k >= 1 && k <= 13;
  if (mode == KeyboardMode::Manager) {
    result.visible = !(topRow && layouts.managerLayout >= 10 && layouts.managerLayout <= 14);
    result.face = managerFace(layouts.managerLayout, k);
    result.caption = legends.managerLegend(k, layouts.managerLayout);
  } else {
    result.visible = !(topRow && layouts.salesLayout >= 6 && layouts.salesLayout <= 8);
    result.face = LegendFace::Arial;
    // With a touchscreen keyboard the caption stays empty in sales mode, and so mainCaptionSize
    // gives no size either.
    if (!layouts.touchscreenKeyboard)
      result.caption = legends.salesLegend(k, layouts.salesLayout);
  }
  result.pointSize = mainCaptionSize(result.caption, result.face);
  return result;
}

FixedKeyLegend fixedKeyLegend(int i, const KeyboardLayouts& layouts, const KeyLegendTables& legends)
{
  FixedKeyLegend result;
  // Key 0 reads table row 66 and key 19 reads row 85.
  result.caption = legends.salesLegend(i + fixedLegendRow, layouts.salesLayout);
  if (!result.caption.isEmpty()) {
    const QChar first = result.caption.at(0);
    if (first >= u'0' && first <= u'9')
      result.pointSize = 13;
    else if (result.caption == QStringLiteral("Enter"))
      result.pointSize = 9;
    else
      result.pointSize = 7;
  }
  return result;
}

LkKeyLegend lkKeyLegend(int n, KeyboardMode mode, const KeyboardLayouts& layouts, const KeyLegendTables& legends)
{
  LkKeyLegend result;
  // The key number is the fallback tip: it stays in sales mode and for manager keys without an
  // entry in lkToolTips.
  result.toolTip = QString::number(n);
  if (mode == KeyboardMode::Manager) {
    result.caption = legends.managerLegend(n, KeyLegendTables::lkManagerOffset + layouts.managerLayout);
    for (const LkToolTip& tip : lkToolTips)
      if (tip.key == n)
        result.toolTip = QString::fromLatin1(tip.text);
  } else {
    result.caption = legends.salesLegend(n, KeyLegendTables::lkSalesOffset + layouts.salesLayout);
  }
  return result;
}

// Keeps two cases apart: no value means the layout has no column, while an empty string means the
// column exists but the key has no legend there, or its number lies outside the rows.
std::optional<QString> currentLegend(int keyNumber, KeyboardMode mode, const KeyboardLayouts& layouts,
                                     const KeyLegendTables& legends)
{
  if (mode == KeyboardMode::Manager) {
    const int column = managerColumn(layouts);
    if (!KeyLegendTables::validManagerColumn(column))
      return std::nullopt;
    return legends.managerLegend(keyNumber, column);
  }
  const int column = salesColumn(layouts);
  if (!KeyLegendTables::validSalesColumn(column))
    return std::nullopt;
  return legends.salesLegend(keyNumber, column);
}

std::optional<QString> recordedKeyLine(int keyNumber, KeyboardMode mode, const KeyboardLayouts& layouts,
                                       const KeyLegendTables& legends)
{
  const std::optional<QString> legend = currentLegend(keyNumber, mode, layouts, legends);
  if (!legend)
    return std::nullopt;
  // The number is padded to at least two digits: 5 becomes "05" and 130 stays "130".
  QString line = QStringLiteral("key = ") + QStringLiteral("%1").arg(keyNumber, 2, 10, QLatin1Char('0'));
  if (!legend->isEmpty())
    line += QStringLiteral("\t\t; ") + *legend;
  return line + QStringLiteral("\r\n");
}

} // namespace KeyLegends
