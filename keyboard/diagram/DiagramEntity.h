// The base of every object on a diagram page: its geometry in virtual
// (unzoomed) units, identity texts, selection and group state, size
// constraints, drawing with selection markers, hit testing, the object
// commands of its context menu and its one-line text form
// "type:left,top,right,bottom,title,name,group;".
#pragma once
#include "keyboard/diagram/FieldSplitter.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QFont>
#include <QPoint>
#include <QSize>

#include <memory>
#include <string>

class CDiagramEntityContainer;
class CDiagramPropertyDlg;
class QMenu;
class QPainter;
class QWidget;

// A side (or any length) in editor units as a whole number, rounded toward
// zero. Sides are doubles that a text form or a file may set to anything: a
// value beyond the bound (or not a number) takes the nearest bound (0), so the
// number and every difference of two such numbers fit a LONG.
inline constexpr double kCoordinateBound = 1.0e9;
TZ418L2_EXPORT LONG ToCoordinate(double value);

// Results of GetHitCode: outside, body, then the eight selection markers.
inline constexpr int HIT_NONE = 0;
inline constexpr int HIT_BODY = 1;
inline constexpr int HIT_TOPLEFT = 2;
inline constexpr int HIT_TOPMIDDLE = 3;
inline constexpr int HIT_TOPRIGHT = 4;
inline constexpr int HIT_BOTTOMLEFT = 5;
inline constexpr int HIT_BOTTOMMIDDLE = 6;
inline constexpr int HIT_BOTTOMRIGHT = 7;
inline constexpr int HIT_LEFTMIDDLE = 8;
inline constexpr int HIT_RIGHTMIDDLE = 9;

// Object commands: the ids of the object context menu and the codes DoMessage
// answers.
inline constexpr int OBJCMD_CUT = 100;
inline constexpr int OBJCMD_COPY = 101;
inline constexpr int OBJCMD_DUPLICATE = 102;
inline constexpr int OBJCMD_PROPERTIES = 103;
inline constexpr int OBJCMD_UP = 104;
inline constexpr int OBJCMD_DOWN = 105;
inline constexpr int OBJCMD_FRONT = 106;
inline constexpr int OBJCMD_BOTTOM = 107;
// Broadcast by a grouped object whose selection changes: the other members
// of its group take the sender's selection.
inline constexpr int OBJCMD_SELECTGROUP = 108;

class TZ418L2_EXPORT CDiagramEntity : public CObject {
public:
  CDiagramEntity();
  ~CDiagramEntity() override;
  CDiagramEntity(const CDiagramEntity&) = delete;
  CDiagramEntity& operator=(const CDiagramEntity&) = delete;

  // A complete independent copy of this object's class; subclasses override.
  virtual std::unique_ptr<CDiagramEntity> Clone();
  virtual void Copy(CDiagramEntity* obj);

  // Reads the whole line; true only for this object's type and a well-formed
  // data part.
  virtual BOOL FromString(const std::string& line);
  // The base exports nothing in any format.
  virtual std::string Export(UINT format = 0) const;
  virtual std::string GetString() const;

  // Sides truncated toward zero.
  virtual CRect GetRect() const;
  // Applies the size constraints and lets a property dialog reload.
  virtual void SetRect(double left, double top, double right, double bottom);
  // Normalises reversed sides first.
  virtual void SetRect(CRect rect);
  virtual void MoveRect(double x, double y);
  virtual void SetLeft(double left);
  virtual void SetRight(double right);
  virtual void SetTop(double top);
  virtual void SetBottom(double bottom);

  // -1 in a dimension means no limit. Setting does not re-apply them.
  virtual void SetMinimumSize(QSize minimumSize);
  virtual QSize GetMinimumSize() const;
  virtual void SetMaximumSize(QSize maximumSize);
  virtual QSize GetMaximumSize() const;
  virtual void SetConstraints(QSize minimumSize, QSize maximumSize);

  // Selecting or unselecting a grouped object that has a container does the
  // same to every member of its group: groups are selected whole.
  virtual void Select(BOOL selected);
  virtual BOOL IsSelected() const;
  // True when the body meets the rectangle (either given reversed or not).
  virtual BOOL BodyInRect(CRect rect) const;

  // Hit code of a point against the given screen rectangle of this object.
  virtual int GetHitCode(const QPoint& point, const CRect& rect) const;
  // The same against GetRect (unzoomed integer coordinates).
  virtual int GetHitCode(QPoint point) const;

  // Acts on an object command; true when it acted.
  virtual BOOL DoMessage(UINT msg, CDiagramEntity* sender, QWidget* from = nullptr);
  virtual void ShowProperties(QWidget* parent, BOOL show = TRUE);
  // Runs the object menu at a screen point; returns the chosen object
  // command, 0 when none. The caller (the editor) delivers it, as the menu's
  // owner window would receive it as a command.
  virtual int ShowPopup(QPoint screenPoint, QWidget* parent);

  // Draws the object into its screen rectangle; the base a black-bordered
  // white rectangle.
  virtual void Draw(QPainter* painter, CRect rect);
  // Cursor over a hit code; HIT_NONE gives the arrow.
  virtual Qt::CursorShape GetCursor(int hit) const;
  // Stores the zoom, draws at the zoomed rectangle and adds the markers when
  // selected.
  virtual void DrawObject(QPainter* painter, double zoom);

  virtual std::string GetTitle() const;
  virtual void SetTitle(const std::string& title);
  virtual std::string GetName() const;
  virtual void SetName(const std::string& name);

  // The object menu with its items; ShowPopup runs it. Item data holds the
  // object command.
  std::unique_ptr<QMenu> CreatePopupMenu(QWidget* parent) const;

  std::string GetType() const { return m_type; }
  void SetType(const std::string& type) { m_type = type; }
  double GetLeft() const { return m_left; }
  double GetRight() const { return m_right; }
  double GetTop() const { return m_top; }
  double GetBottom() const { return m_bottom; }
  // Zoom of the last DrawObject; 1.0 before the first draw.
  double GetZoom() const { return m_zoom; }
  void SetParent(CDiagramEntityContainer* parent) { m_parent = parent; }
  CDiagramEntityContainer* GetParent() const { return m_parent; }
  void SetGroup(int group) { m_group = group; }
  int GetGroup() const { return m_group; }
  CDiagramPropertyDlg* GetPropertyDialog() const { return m_propertydlg; }

  // Reads the caller's line; it is left holding the fields after the seventh.
  BOOL LoadFromString(std::string& line);
  // A new basic object from its line, null when the line is malformed.
  static std::unique_ptr<CDiagramEntity> CreateFromString(const std::string& line);

  // Text escapes of the title and name in the text form; a backslash is
  // escaped too, so any text reads back unchanged.
  static std::string Escape(const std::string& text);
  static std::string Unescape(const std::string& text);

protected:
  virtual void Clear();
  virtual void DrawSelectionMarkers(QPainter* painter, CRect rect) const;
  // Marker square of codes 2 to 9; an empty rectangle for other codes.
  virtual CRect GetSelectionMarkerRect(UINT marker, CRect rect) const;
  // "type:left,top,right,bottom,title,name,group" without the ';'.
  virtual std::string GetDefaultGetString() const;
  // Cuts "header:data"; the argument becomes the data. Empty header, argument
  // unchanged, when the line does not hold exactly one ':'.
  virtual std::string GetHeaderFromString(std::string& str);
  // Reads the seven common fields; the argument becomes the fields after them.
  virtual BOOL GetDefaultFromString(std::string& str);

  void SetZoom(double zoom) { m_zoom = zoom; }
  void SetMarkerSize(QSize markerSize) { m_markerSize = markerSize; }
  QSize GetMarkerSize() const { return m_markerSize; }
  // The dialog is not owned; a non-null one gets this object attached.
  void SetPropertyDialog(CDiagramPropertyDlg* dlg, UINT dlgTemplate);
  // The application's default font, its height scaled by the zoom.
  QFont GetFont() const;

private:
  double m_left = 0.0;
  double m_right = 0.0;
  double m_top = 0.0;
  double m_bottom = 0.0;
  QSize m_markerSize{6, 6};
  QSize m_minimumSize{-1, -1};
  QSize m_maximumSize{-1, -1};
  double m_zoom = 1.0;
  BOOL m_selected = FALSE;
  std::string m_type;
  std::string m_title;
  std::string m_name;
  int m_group = 0;
  CDiagramPropertyDlg* m_propertydlg = nullptr;
  UINT m_propertydlgTemplate = 0;
  CDiagramEntityContainer* m_parent = nullptr;
};
