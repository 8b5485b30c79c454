// What the drawing tools and the drawing objects need of the view they work
// in: its selection, the conversion between window and label coordinates,
// the mouse capture and cursor, and repainting. The label view implements
// it; tests drive the tools through a host of their own.
#pragma once
#include "platform/types/Rect.h"

#include <QPoint>

#include <vector>

class CDrawRect;
class CLabelDoc;

class CLabelToolHost {
public:
  virtual ~CLabelToolHost() = default;

  virtual CLabelDoc* GetLabelDoc() const = 0;

  // ---- Selection (objects of the current format, not owned) -------------
  virtual const std::vector<CDrawRect*>& Selection() const = 0;
  virtual bool IsSelected(const CDrawRect* object) const = 0;
  // Without add the selection is emptied first; null selects nothing.
  virtual void Select(CDrawRect* object, bool add) = 0;
  virtual void SelectWithinRect(const CRect& windowRect, bool add) = 0;
  virtual void Deselect(CDrawRect* object) = 0;
  // Repaints the object's area (with its handles when selected).
  virtual void InvalidateObject(const CDrawRect* object) = 0;

  // ---- Coordinates: window pixels <-> label units (0.1 mm, y up) --------
  virtual QPoint WindowToLabel(QPoint windowPoint) const = 0;
  virtual CRect WindowToLabelRect(const CRect& windowRect) const = 0;
  virtual QPoint LabelToWindow(QPoint labelPoint) const = 0;
  // Normalised: left <= right, top <= bottom in window terms.
  virtual CRect LabelToWindowRect(const CRect& labelRect) const = 0;

  // ---- Mouse ---------------------------------------------------------------
  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
  virtual bool HasMouseCapture() const = 0;
  // A Qt::CursorShape.
  virtual void SetToolCursor(int cursorShape) = 0;
  // Draws the net-selection rectangle; drawing the same rectangle again
  // erases it.
  virtual void DrawFocusRect(const CRect& windowRect) = 0;

  // Ends an edit in progress: the current tool cancelled, the selection
  // tool current again.
  virtual void CancelEdit() = 0;
};
