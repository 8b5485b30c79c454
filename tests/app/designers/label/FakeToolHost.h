// A label view for the tools and objects to work in, without a window:
// one window pixel is one label unit, window y runs down from 1000 (label
// y 0). It keeps a selection and records what the tools asked of it.
#pragma once
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelToolHost.h"

#include <algorithm>
#include <vector>

namespace labeltest {

class FakeToolHost : public CLabelToolHost {
public:
  static constexpr int kOriginY = 1000;

  explicit FakeToolHost(CLabelDoc* doc) : m_doc(doc) {}

  CLabelDoc* GetLabelDoc() const override { return m_doc; }

  const std::vector<CDrawRect*>& Selection() const override { return m_selection; }
  bool IsSelected(const CDrawRect* object) const override
  {
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
  }
  void Select(CDrawRect* object, bool add) override
  {
    if (!add)
      m_selection.clear();
    if (object != nullptr && !IsSelected(object))
      m_selection.push_back(object);
  }
  void SelectWithinRect(const CRect& windowRect, bool add) override
  {
    if (!add)
      m_selection.clear();
    CRect within = WindowToLabelRect(windowRect);
    within.NormalizeRect();
    for (CDrawRect* object : m_doc->Objects()) {
      CRect r = object->m_position;
      r.NormalizeRect();
      if (r.left >= within.left && r.right <= within.right && r.top >= within.top && r.bottom <= within.bottom)
        Select(object, true);
    }
  }
  void Deselect(CDrawRect* object) override
  {
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), object), m_selection.end());
  }
  void InvalidateObject(const CDrawRect* object) override { m_invalidated.push_back(object); }

  QPoint WindowToLabel(QPoint p) const override { return QPoint(p.x(), kOriginY - p.y()); }
  CRect WindowToLabelRect(const CRect& r) const override
  {
    return CRect(r.left, kOriginY - r.top, r.right, kOriginY - r.bottom);
  }
  QPoint LabelToWindow(QPoint p) const override { return QPoint(p.x(), kOriginY - p.y()); }
  CRect LabelToWindowRect(const CRect& r) const override
  {
    CRect w(r.left, kOriginY - r.top, r.right, kOriginY - r.bottom);
    w.NormalizeRect();
    return w;
  }

  void CaptureMouse() override { m_capture = true; }
  void ReleaseMouse() override { m_capture = false; }
  bool HasMouseCapture() const override { return m_capture; }
  void SetToolCursor(int cursorShape) override { m_cursor = cursorShape; }
  void DrawFocusRect(const CRect& windowRect) override { m_focusRects.push_back(windowRect); }
  void CancelEdit() override
  {
    ++m_cancelled;
    if (CDrawTool* tool = CDrawTool::CurrentTool())
      tool->OnCancel();
  }

  // The window point of a label point.
  static QPoint Window(int x, int y) { return QPoint(x, kOriginY - y); }

  CLabelDoc* m_doc;
  std::vector<CDrawRect*> m_selection;
  std::vector<const CDrawRect*> m_invalidated;
  std::vector<CRect> m_focusRects;
  bool m_capture = false;
  int m_cursor = -1;
  int m_cancelled = 0;
};

// A document with one empty format current and the fake view as its view.
struct DocWithFormat {
  DocWithFormat() : format(doc.GetLimits(), &doc), host(&doc)
  {
    format.m_nNumber = 1;
    doc.SetCurFormat(&format);
    doc.SetToolHost(&host);
  }
  ~DocWithFormat()
  {
    doc.SetToolHost(nullptr);
    doc.SetCurFormat(nullptr);
  }
  DocWithFormat(const DocWithFormat&) = delete;
  DocWithFormat& operator=(const DocWithFormat&) = delete;

  // A field added to the format.
  CDrawRect* Add(const CRect& position, BYTE usage = 1)
  {
    auto object = std::make_unique<CDrawRect>(position, BYTE{'D'});
    object->m_field.m_nUsage = usage;
    object->ApplyMinSizeForUsage(usage);
    return doc.AddObject(std::move(object));
  }

  CLabelDoc doc;
  CDesignerFormat format;
  FakeToolHost host;
};

} // namespace labeltest
