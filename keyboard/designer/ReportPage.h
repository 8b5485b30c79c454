// The page-printing kit of the keyboard report: a printed page laid out in
// rows and columns of its own units (1000 across the drawing rectangle,
// square), with text at a row and column, framed regions with a title and
// ruled tables. Only what the report needs.
#pragma once
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// Text flags of CPage::Print.
enum : UINT {
  TEXT_CENTER = 0x01, // centred across the page, region or cell
  TEXT_BOXED = 0x10,  // a region title in a box on the region's top line
  TEXT_LEFT = 0x20,
  TEXT_RIGHT = 0x40,
  TEXT_BOLD = 0x80,
  TEXT_ELIDE = 0x100, // cut to the room left in the region, with an ellipsis
};

// Units across the drawing rectangle.
inline constexpr int kReportPageWidth = 1000;

class TZ418L2_EXPORT CPrintRegion {
public:
  CPrintRegion(class CPage* page, int top, int left, int bottom, int right, UINT flags);
  void DrawBorder();
  // The title centred on the region's top line; lineWidth is the box's pen
  // in units.
  void DrawTitle(const QString& title, int size, UINT flags, int lineWidth);
  int Top() const { return m_top; }
  int Left() const { return m_left; }
  int Bottom() const { return m_bottom; }
  int Right() const { return m_right; }
  UINT Flags() const { return m_flags; }

private:
  CPage* m_page;
  int m_top;
  int m_left;
  int m_bottom;
  int m_right;
  UINT m_flags;
};

struct TABLEHEADER {
  int HeaderFill = 0; // grey level (0 none to 4) of the title row
  int LineSize = 2;   // pen of the outer frame, in units
  int NumColumns = 0;
  int NumRows = 0;
  int StartRow = 0;
  int StartCol = 0;
  int EndCol = 0;
  std::vector<int> ColumnWidths; // units
  std::vector<QString> ColumnTitles;
  std::vector<UINT> ColumnFlags;
  int TitleSize = 7; // points
  // Set by CPage::Table.
  int RowHeight = 0;
  int FirstRowTop = 0;
};

class TZ418L2_EXPORT CPage {
public:
  // mapMode is kept for the callers' sake; the kit always lays out in its
  // own square units.
  CPage(const QRect& drawRect, QPainter* dc, int mapMode);
  ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  void SetFont(const QString& face) { m_face = face; }
  const QString& GetFont() const { return m_face; }
  // 0 leaves the margin and returns it; otherwise the previous one.
  int SetRightMargin(int margin);
  int SetBottomMargin(int margin);
  // The page owns its regions.
  CPrintRegion* CreateRegion(int top, int left, int bottom, int right, UINT flags);
  void Table(TABLEHEADER* table);

  // Each returns the row below the text.
  int Print(int row, int column, UINT flags, int size, const QString& text);
  int Print(CPrintRegion* region, int row, int column, UINT flags, int size, const QString& text);
  int Print(TABLEHEADER* table, int row, int column, int size, UINT flags, const QString& text);

  // Units to device pixels and back.
  double Scale() const { return m_scale; }
  QPainter* Dc() const { return m_dc; }
  // Height of a line of text of that size, in units.
  int LineHeight(int size) const;
  // Draws text in a box of units: aligned by flags, vertically centred.
  void DrawText(const QRect& box, UINT flags, int size, const QString& text, int room = -1);
  QRect ToDevice(const QRect& units) const;

private:
  QRect m_draw;
  QPainter* m_dc;
  double m_scale;
  QString m_face = QStringLiteral("Arial");
  int m_rightMargin;
  int m_bottomMargin;
  std::vector<std::unique_ptr<CPrintRegion>> m_regions;
};
