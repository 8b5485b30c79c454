// The label view's mouse tools: the selection tool selects, moves and
// resizes fields; a rectangle tool per shape draws new ones. Which tool is
// current, and the usage a new field gets, is shared by every label view:
// the field form picks it, the tools set the selection tool back.
#pragma once
#include "platform/types/WinTypes.h"

#include <QPoint>
#include <QSize>

#include <vector>

class CDrawRect;
class CLabelToolHost;

// Mouse key flags as the view passes them.
namespace mousekey {
inline constexpr UINT kLButton = 0x0001;
inline constexpr UINT kRButton = 0x0002;
inline constexpr UINT kShift = 0x0004;
inline constexpr UINT kControl = 0x0008;
} // namespace mousekey

class CDrawTool {
public:
  enum SelectMode : int { kNone = 0, kNetSelect = 1, kMove = 2, kSize = 3 };
  static constexpr int kSelectShape = 0;

  explicit CDrawTool(int shape) : m_drawShape(shape) {}
  virtual ~CDrawTool() = default;
  CDrawTool(const CDrawTool&) = delete;
  CDrawTool& operator=(const CDrawTool&) = delete;

  // Points are window (client) pixels of the view.
  // The new field of the tool at the point; null for the selection tool and
  // when the document refuses it.
  virtual CDrawRect* CreateDrawObj(CLabelToolHost* view, QPoint point, QSize size);
  virtual void OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point);
  virtual void OnLButtonDblClk(CLabelToolHost* view, UINT flags, QPoint point);
  virtual void OnLButtonUp(CLabelToolHost* view, UINT flags, QPoint point);
  virtual void OnMouseMove(CLabelToolHost* view, UINT flags, QPoint point);
  virtual void OnCancel();

  int GetShape() const { return m_drawShape; }

  // The tools in list order: the selection tool, then the rectangle tools
  // of shapes 4, 1, 2, 3, 5 and 6. They live as long as the process.
  static const std::vector<CDrawTool*>& Tools();
  // The first tool of the shape; null when none.
  static CDrawTool* FindTool(int shape);
  // The tool of m_currentShape.
  static CDrawTool* CurrentTool() { return FindTool(m_currentShape); }
  // The shared state back to its start (tests, a new designer session).
  static void ResetState();

  // ---- Shared by every label view ----------------------------------------
  static inline int m_currentShape = 0;
  static inline BYTE m_newFieldUsage = 0;
  static inline BYTE m_newFieldRotation = 0;
  static inline UINT m_downFlags = 0;
  static inline QPoint m_downPoint;
  static inline QPoint m_lastPoint;
  static inline int m_selectMode = kNone;
  static inline int m_dragHandle = 0;
  static inline QPoint m_lastDocPoint; // label units

protected:
  int m_drawShape;
};

class CSelectTool : public CDrawTool {
public:
  CSelectTool() : CDrawTool(kSelectShape) {}
  void OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point) override;
  void OnLButtonDblClk(CLabelToolHost* view, UINT flags, QPoint point) override;
  void OnLButtonUp(CLabelToolHost* view, UINT flags, QPoint point) override;
  void OnMouseMove(CLabelToolHost* view, UINT flags, QPoint point) override;
};

class CRectTool : public CDrawTool {
public:
  explicit CRectTool(int shape) : CDrawTool(shape) {}
  CDrawRect* CreateDrawObj(CLabelToolHost* view, QPoint point, QSize size) override;
  void OnLButtonDown(CLabelToolHost* view, UINT flags, QPoint point) override;
  void OnLButtonUp(CLabelToolHost* view, UINT flags, QPoint point) override;
  void OnMouseMove(CLabelToolHost* view, UINT flags, QPoint point) override;
};
