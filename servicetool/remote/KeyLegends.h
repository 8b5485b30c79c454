// What each on-screen key shows, from the legend tables and the layouts the
// scale reported: caption, face, size and visibility of the main keyboard's
// keys, the captions of the fixed touch keys and of the LK keys, and the
// line a recorded key press leaves in a script or audit file. No widgets.
// A layout number past the tables gives empty captions and no recorded line.
#pragma once

#include <QString>
#include <optional>

struct KeyLegendTables;
struct ScaleConnectionState;

enum class KeyboardMode { Manager = 0, Sales = 1 };

// The faces the legends ask for; KeyboardFonts gives the fonts we draw them with.
enum class LegendFace { Arial, Symbol, QuranStandard };

// The layouts and keyboard the connected scale reported.
struct KeyboardLayouts
{
  int managerLayout = 0;
  int salesLayout = 0;
  bool touchscreenKeyboard = false;
  bool lkFamily = false;
};

struct MainKeyLegend
{
  bool visible = true;
  LegendFace face = LegendFace::Arial;
  QString caption;
  std::optional<int> pointSize; // empty: the size stays as it is
};

struct FixedKeyLegend
{
  QString caption;
  std::optional<int> pointSize;
};

struct LkKeyLegend
{
  QString caption;
  QString toolTip;
};

namespace KeyLegends {

// The layouts of the connected scale (CPU type 80: the LK family).
KeyboardLayouts layoutsOf(const ScaleConnectionState& state);

constexpr int mainKeyCount = 65;   // key numbers 1..65; 62 has no key
constexpr int removedMainKey = 62;
constexpr int fixedKeyCount = 20;  // legends from rows 66..85
constexpr int fixedLegendRow = 66;
constexpr int lkKeyCount = 84;

// Main keyboard key k (1..65).
MainKeyLegend mainKeyLegend(int k, KeyboardMode mode, const KeyboardLayouts& layouts,
                            const KeyLegendTables& legends);
// The size a caption asks for on a main key.
std::optional<int> mainCaptionSize(const QString& caption, LegendFace face);
// Fixed touch key i (0..19), the same in both modes.
FixedKeyLegend fixedKeyLegend(int i, const KeyboardLayouts& layouts, const KeyLegendTables& legends);
// LK key n (1..84).
LkKeyLegend lkKeyLegend(int n, KeyboardMode mode, const KeyboardLayouts& layouts, const KeyLegendTables& legends);

// The legend of a key number in the current mode, with the LK columns for
// an LK-family scale; nullopt when the column lies outside the table.
std::optional<QString> currentLegend(int keyNumber, KeyboardMode mode, const KeyboardLayouts& layouts,
                                     const KeyLegendTables& legends);
// "key = 05" with, for a key that has a legend, two TABs, "; " and the legend,
// then CR LF; nullopt when the legend column lies outside the table.
std::optional<QString> recordedKeyLine(int keyNumber, KeyboardMode mode, const KeyboardLayouts& layouts,
                                       const KeyLegendTables& legends);

} // namespace KeyLegends
