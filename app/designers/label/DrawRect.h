// A field of a label format as the designer draws it: a rectangle, rounded
// rectangle, ellipse, line, hollow box or logo area in label units (0.1 mm,
// y up) with the attributes of the field it prints. The view and the tools
// move and resize it by its handles; the document owns it once added.
#pragma once
#include "convert/label/LabelDesignerFormat.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QPoint>

#include <functional>
#include <memory>

class CLabelDoc;
class CLabelToolHost;
class QBrush;
class QPainter;

// The system's stock brushes a field may be filled with, by index.
namespace stockbrush {
inline constexpr int kWhite = 0;
inline constexpr int kLightGray = 1;
inline constexpr int kGray = 2;
inline constexpr int kDarkGray = 3;
inline constexpr int kBlack = 4;
inline constexpr int kNull = 5;
// Qt::NoBrush for kNull and any index without a stock brush.
QBrush BrushFor(int index);
} // namespace stockbrush

// A pen record: style, widths and colour.
struct DrawPen {
  static constexpr UINT kSolid = 0;
  static constexpr UINT kNull = 5;
  static constexpr UINT kInsideFrame = 6;
  UINT style = kInsideFrame;
  LONG widthX = 1;
  LONG widthY = 1;
  COLORREF colour = 0;
  friend bool operator==(const DrawPen&, const DrawPen&) = default;
};

class CDrawRect : public CDrawObj {
public:
  enum Shape : int {
    kRectangle = 1,
    kRoundRectangle = 2,
    kEllipse = 3,
    kLine = 4,
    kHollowRectangle = 5,
    kLogoRectangle = 6,
  };
  // Tracker states the view passes: selected (1, 2) and flagged (3).
  static constexpr int kTrackerSelected = 1;
  static constexpr int kTrackerFlagged = 3;
  static constexpr int kHandleSize = 12;
  static constexpr LONG kMinFieldSize = 8;

  // For reading back: the defaults, position and shape left to the reader.
  CDrawRect();
  // A rectangle at the position with the font byte.
  CDrawRect(const CRect& position, BYTE font);
  ~CDrawRect() override = default;
  CDrawRect(const CDrawRect&) = delete;
  CDrawRect& operator=(const CDrawRect&) = delete;

  // ---- Handles -------------------------------------------------------------
  // 2 for a line, 9 for a rounded rectangle (the ninth sets its corners), else 8.
  int GetHandleCount() const;
  // In label units; an unknown number answers as handle 1.
  QPoint GetHandle(int handle) const;
  // A Qt::CursorShape.
  int GetHandleCursor(int handle) const;

  // ---- Look ----------------------------------------------------------------
  // Both repaint the object and mark the format changed.
  void SetLineColor(COLORREF colour);
  void SetFillBrush(int stockBrush);
  int GetFillBrush() const { return m_fill; }
  void SetShape(int shape) { m_shape = shape; }
  int GetShape() const { return m_shape; }

  // Painted in label units: the painter's transform maps them to the device.
  void Draw(QPainter& painter) const;
  // As Draw, with "fld<number>" at the foot of a rectangle that is not a box.
  void DrawNumbered(QPainter& painter, int number) const;
  // The handles as squares in the state's colour; other states draw nothing.
  void DrawTracker(QPainter& painter, int state) const;

  // ---- Placement -------------------------------------------------------------
  // Repaints the old and the new area (through the view when given) and
  // marks the format changed; the same position changes nothing.
  void MoveTo(const CRect& position, CLabelToolHost* view);
  // The handle under a label point, 3 window pixels either side; 0 none.
  int HitTest(QPoint labelPoint, const CLabelToolHost* view, bool selected) const;
  bool Intersects(const CRect& rect) const;
  // Moves the handle to the label point; a field keeps its minimum size by
  // pushing the opposite edge along.
  void MoveHandleTo(int handle, QPoint labelPoint, CLabelToolHost* view);

  // ---- Field -----------------------------------------------------------------
  // Usage with its type, font, shape and minimum size.
  void SetUsage(BYTE usage);
  // 8 x 8 for every usage but the line; true when the position grew.
  bool ApplyMinSizeForUsage(BYTE usage);
  // The type and font bytes a usage gives a field.
  static BYTE TypeForUsage(BYTE usage);
  static BYTE FontForUsage(BYTE usage);

  // ---- Copies ------------------------------------------------------------------
  // A copy 10 units right and 10 up, not added anywhere.
  std::unique_ptr<CDrawRect> MakeClone() const;
  // The copy added to the document; null when the document refuses it (its
  // field limit) or there is none.
  CDrawRect* Clone(CLabelDoc* doc) const;

  // ---- Owner -------------------------------------------------------------------
  CLabelDoc* GetDocument() const { return m_pDocument; }
  void SetDocument(CLabelDoc* doc) { m_pDocument = doc; }

  // Repaints the object in every pane of the document.
  void Invalidate() const;

  BOOL m_bPen = TRUE;
  DrawPen m_logpen;
  BOOL m_bBrush = TRUE;
  int m_fill = stockbrush::kWhite;
  LONG m_minWidth = 1;
  LONG m_minHeight = 1;
  int m_shape = kRectangle;
  LONG m_roundness = 16;        // corner width of a rounded rectangle
  LONG m_roundnessHeight = 16;  // corner height

private:
  void MarkChanged() const;
  void Repaint(CLabelToolHost* view) const;
  void BaseMoveHandleTo(int handle, QPoint labelPoint, CLabelToolHost* view);

  CLabelDoc* m_pDocument = nullptr;
};

// The designer's object maker: every field a CDrawRect of the shape, owned
// by the document.
std::function<std::unique_ptr<CDrawObj>(int shape)> DrawRectMaker(CLabelDoc* doc);

// The object as a field of the designer; null for any other drawing object.
inline CDrawRect* AsDrawRect(CDrawObj* object)
{
  return dynamic_cast<CDrawRect*>(object);
}
