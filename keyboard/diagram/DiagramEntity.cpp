/*
 * Implements a diagram object: a rectangle with a type, title, name and group that can be drawn,
 * hit-tested, selected and saved as one line of text. Sides are stored as doubles; SetRect fits
 * them to the size limits and refreshes the property dialog, while drawing and hit tests work on
 * whole-number rectangles derived from them. GetString writes the text form and FromString reads
 * it back, checking the type and field count before it changes the object. DoMessage carries out
 * the popup menu's commands, handing the editing and stacking ones to the parent container, which
 * also relays selection changes to the rest of a group.
 */
#include "keyboard/diagram/DiagramEntity.h"

#include "keyboard/diagram/DiagramEntityContainer.h"
#include "keyboard/diagram/DiagramPropertyDlg.h"

#include <QAction>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

// Sides in the text form: six decimals, a '.' whatever the user's locale.
std::string FormatSide(double value)
{
  // The largest double has 309 digits before the point; with a sign, the point and six decimals
  // that is 317 characters, so the conversion always fits.
  char buffer[400];
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, 6);
  // to_chars writes no terminating zero, so the end has to come from result.ptr.
  return std::string(buffer, result.ptr);
}

// Covers the space and the codes from tab to carriage return, independent of locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(const std::string& text)
{
  std::string::size_type first = 0;
  std::string::size_type last = text.size();
  while (first < last && IsBlank(text[first]))
    ++first;
  // Stopping at first makes a text of blanks only come out empty.
  while (last > first && IsBlank(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

// Escape names after the backslash, and what each stands for. The backslash
// is escaped first, so text that spells an escape name reads back as it was.
struct TextEscape {
  const char* name;
  const char* text;
};
// No name is the start of another, so Unescape can take the first entry that matches.
constexpr TextEscape kEscapes[] = {
  {"backslash", "\\"}, {"colon", ":"}, {"semicolon", ";"}, {"comma", ","}, {"newline", "\r\n"},
};

// Screen form of a rectangle whose right and bottom lie outside it.
QRect ToQRect(const CRect& rect) { return QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1); }

} // namespace

CDiagramEntity::CDiagramEntity()
{
  Clear();
  SetType("basic");
  SetGroup(0);
}

CDiagramEntity::~CDiagramEntity()
{
  // A dialog shared between objects must not keep editing a dead one.
  if (m_propertydlg && m_propertydlg->GetAttachedEntity() == this)
    m_propertydlg->AttachEntity(nullptr);
}

void CDiagramEntity::Clear()
{
  SetRect(0.0, 0.0, 0.0, 0.0);
  SetMarkerSize(QSize(6, 6));
  // The minimum is one by one; -1 means no limit, so there is no maximum.
  SetConstraints(QSize(1, 1), QSize(-1, -1));
  // Parent first: clearing one object must not unselect its group.
  SetParent(nullptr);
  Select(FALSE);
  SetName(std::string());
}

// Makes a plain CDiagramEntity and leaves the rest to Copy. The group is not copied, so the clone
// has group 0 from the constructor.
std::unique_ptr<CDiagramEntity> CDiagramEntity::Clone()
{
  auto obj = std::make_unique<CDiagramEntity>();
  obj->Copy(this);
  return obj;
}

// The source must be another object, because Clear wipes the target before anything is read from
// obj.
void CDiagramEntity::Copy(CDiagramEntity* obj)
{
  Clear();
  SetMarkerSize(obj->GetMarkerSize());
  SetConstraints(obj->GetMinimumSize(), obj->GetMaximumSize());
  // Done while Clear has left the object without a parent, so Select has no container to broadcast
  // through and the group is undisturbed.
  Select(obj->IsSelected());
  SetParent(obj->GetParent());
  SetType(obj->GetType());
  SetTitle(obj->GetTitle());
  SetName(obj->GetName());
  // Comes after SetConstraints so the sides are fitted to the copied limits and not to those set
  // by Clear.
  SetRect(obj->GetLeft(), obj->GetTop(), obj->GetRight(), obj->GetBottom());
}

BOOL CDiagramEntity::FromString(const std::string& line)
{
  std::string str = line;
  return LoadFromString(str);
}

// On success line is left holding just the fields after the seven common ones, for a caller that
// stores more. All checks come before the first setter, so on failure both line and the object are
// unchanged.
BOOL CDiagramEntity::LoadFromString(std::string& line)
{
  std::string data = line;
  const std::string header = GetHeaderFromString(data);
  if (header.empty() || header != GetType())
    return FALSE;
  if (!GetDefaultFromString(data))
    return FALSE;
  line = data;
  return TRUE;
}

// A new object has the type "basic", so a line with another header gives nullptr.
std::unique_ptr<CDiagramEntity> CDiagramEntity::CreateFromString(const std::string& line)
{
  auto obj = std::make_unique<CDiagramEntity>();
  if (!obj->FromString(line))
    return nullptr;
  return obj;
}

std::string CDiagramEntity::Export(UINT) const { return std::string(); }

std::string CDiagramEntity::GetString() const { return GetDefaultGetString() + ";"; }

// The type is written unescaped, so it must not contain a colon: GetHeaderFromString accepts just
// one. Title and name are escaped because a comma, colon, semicolon or line break in them would
// break up the line.
std::string CDiagramEntity::GetDefaultGetString() const
{
  return GetType() + ":" + FormatSide(GetLeft()) + "," + FormatSide(GetTop()) + "," + FormatSide(GetRight()) + "," +
         FormatSide(GetBottom()) + "," + Escape(GetTitle()) + "," + Escape(GetName()) + "," +
         std::to_string(GetGroup());
}

// Splits "basic:1,2,..." into the returned type and the remaining text, which replaces str.
// Without exactly two parts it returns an empty string and leaves str alone.
std::string CDiagramEntity::GetHeaderFromString(std::string& str)
{
  CFieldSplitter fields(str, ':');
  if (fields.GetSize() != 2)
    return std::string();
  str = Trim(fields.GetAt(1));
  return Trim(fields.GetAt(0));
}

BOOL CDiagramEntity::GetDefaultFromString(std::string& str)
{
  std::string data = str;
  // GetHeaderFromString has trimmed the text, so a closing semicolon is the last character even if
  // blanks or a line end followed it.
  if (!data.empty() && data.back() == ';')
    data.pop_back();
  if (data.empty())
    return FALSE;
  CFieldSplitter fields(data, ',');
  if (fields.GetSize() < 7)
    return FALSE;

  // The size limits apply to loaded sides too, so an object can come back larger or smaller than
  // its text says.
  SetRect(fields.GetDouble(0), fields.GetDouble(1), fields.GetDouble(2), fields.GetDouble(3));
  SetTitle(Unescape(fields.GetAt(4)));
  SetName(Unescape(fields.GetAt(5)));
  SetGroup(fields.GetInt(6));

  // Further fields are joined again with their commas and still escaped: after "...,0,x,y" str
  // holds "x,y", and after exactly seven fields it is empty.
  std::string rest;
  for (int i = 7; i < fields.GetSize(); ++i) {
    if (i > 7)
      rest += ',';
    rest += fields.GetAt(i);
  }
  str = rest;
  return TRUE;
}

// For example, "a,b:c" becomes "a\commab\colonc". A lone line feed does not survive a round trip
// unchanged, since Unescape turns each "\newline" into "\r\n".
std::string CDiagramEntity::Escape(const std::string& text)
{
  std::string result;
  result.reserve(text.size());
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\')
      result += "\\backslash";
    else if (c == ':')
      result += "\\colon";
    else if (c == ';')
      result += "\\semicolon";
    else if (c == ',')
      result += "\\comma";
    else if (c == '\r' || c == '\n') {
      // A lone line feed or return (Qt's edits give "\n") would end the
      // one-line form; every line break is written as one.
      result += "\\newline";
      // Steps over the line feed of a "\r\n" pair, which would otherwise be written as a second
      // line break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else
      result += c;
  }
  return result;
}

// For example, "\backslashcolon" gives "\colon" and not ":", because the backslash produced by the
// first escape is already behind the read position.
std::string CDiagramEntity::Unescape(const std::string& text)
{
  // One pass from the left, so the text an escape yields is never read again.
  std::string result;
  result.reserve(text.size());
  std::string::size_type i = 0;
  while (i < text.size()) {
    if (text[i] == '\\') {
      const TextEscape* match = nullptr;
      for (const auto& escape : kEscapes) {
        // With a backslash at the very end, i + 1 equals the size, which compare accepts as an
        // empty remainder that matches no name.
        if (text.compare(i + 1, std::char_traits<char>::length(escape.name), escape.name) == 0) {
          match = &escape;
          break;
        }
      }
      if (match) {
        result += match->text;
        i += 1 + std::char_traits<char>::length(match->name);
        continue;
      }
    }
    // A backslash that starts no escape is kept, as files written before
    // backslashes were escaped hold them bare.
    result += text[i];
    ++i;
  }
  return result;
}

// Converting a double that LONG cannot hold is undefined, so the value is bounded first. NaN needs
// its own test because clamp would pass it through. The cast drops the fraction: 2.9 gives 2 and
// -2.9 gives -2.
LONG ToCoordinate(double value)
{
  if (std::isnan(value))
    return 0;
  return static_cast<LONG>(std::clamp(value, -kCoordinateBound, kCoordinateBound));
}

CRect CDiagramEntity::GetRect() const
{
  return CRect(ToCoordinate(GetLeft()), ToCoordinate(GetTop()), ToCoordinate(GetRight()), ToCoordinate(GetBottom()));
}

// Left and top stay as given; the limits move only right and bottom. With a minimum width of 10,
// sides 50 and 20 measure -30, so right becomes 60. The maximum is checked last and wins if the
// two limits conflict.
void CDiagramEntity::SetRect(double left, double top, double right, double bottom)
{
  SetLeft(left);
  SetTop(top);
  SetRight(right);
  SetBottom(bottom);

  const QSize minimum = GetMinimumSize();
  const QSize maximum = GetMaximumSize();
  // Widths are measured on the whole-number rectangle: 0.6 to 1.4 counts as 0 to 1, so it meets a
  // minimum of 1.
  if (minimum.width() != -1 && GetRect().Width() < minimum.width())
    SetRight(GetLeft() + minimum.width());
  if (minimum.height() != -1 && GetRect().Height() < minimum.height())
    SetBottom(GetTop() + minimum.height());
  if (maximum.width() != -1 && GetRect().Width() > maximum.width())
    SetRight(GetLeft() + maximum.width());
  if (maximum.height() != -1 && GetRect().Height() > maximum.height())
    SetBottom(GetTop() + maximum.height());

  if (m_propertydlg)
    m_propertydlg->LoadValues();
}

void CDiagramEntity::SetRect(CRect rect)
{
  // Swapped sides must be put in order here, or the minimum check would see a negative width and
  // shrink the rectangle to the minimum.
  rect.NormalizeRect();
  SetRect(static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right),
          static_cast<double>(rect.bottom));
}

// Goes through SetRect, so a move also reapplies the limits and refreshes the dialog.
void CDiagramEntity::MoveRect(double x, double y)
{
  SetRect(GetLeft() + x, GetTop() + y, GetRight() + x, GetBottom() + y);
}

// The single-side setters store the value as it is, with no limit check and no dialog refresh;
// SetRect adds both.
void CDiagramEntity::SetLeft(double left) { m_left = left; }
void CDiagramEntity::SetRight(double right) { m_right = right; }
void CDiagramEntity::SetTop(double top) { m_top = top; }
void CDiagramEntity::SetBottom(double bottom) { m_bottom = bottom; }

// New limits leave the current rectangle alone and take effect at the next SetRect.
void CDiagramEntity::SetMinimumSize(QSize minimumSize) { m_minimumSize = minimumSize; }
QSize CDiagramEntity::GetMinimumSize() const { return m_minimumSize; }
void CDiagramEntity::SetMaximumSize(QSize maximumSize) { m_maximumSize = maximumSize; }
QSize CDiagramEntity::GetMaximumSize() const { return m_maximumSize; }

void CDiagramEntity::SetConstraints(QSize minimumSize, QSize maximumSize)
{
  SetMinimumSize(minimumSize);
  SetMaximumSize(maximumSize);
}

void CDiagramEntity::Select(BOOL selected)
{
  // Must be set before the broadcast, because the other group members read the new state from the
  // sender in DoMessage.
  m_selected = selected;
  if (GetGroup() != 0 && m_parent) {
    // Selection is no edit: the broadcast must not leave the page modified.
    const BOOL modified = m_parent->IsModified();
    m_parent->SendMessageToObjects(OBJCMD_SELECTGROUP, FALSE, this, nullptr);
    m_parent->SetModified(modified);
  }
}

BOOL CDiagramEntity::IsSelected() const { return m_selected; }

// True when the two areas overlap. Shared edges do not count: 0 to 10 against 10 to 20 gives left
// 10 and right 10, which fails the strict test.
BOOL CDiagramEntity::BodyInRect(CRect rect) const
{
  rect.NormalizeRect();
  CRect body = GetRect();
  body.NormalizeRect();
  const LONG left = std::max(rect.left, body.left);
  const LONG top = std::max(rect.top, body.top);
  const LONG right = std::min(rect.right, body.right);
  const LONG bottom = std::min(rect.bottom, body.bottom);
  return left < right && top < bottom;
}

// The point and rect must use the same scale. Markers take precedence over the body, and they
// reach past its edges, so a point just outside rect can still hit one. Where markers overlap on a
// small object, the highest code wins.
int CDiagramEntity::GetHitCode(const QPoint& point, const CRect& rect) const
{
  int result = HIT_NONE;
  if (rect.PtInRect(point.x(), point.y()))
    result = HIT_BODY;
  for (UINT marker = HIT_TOPLEFT; marker <= HIT_RIGHTMIDDLE; ++marker) {
    if (GetSelectionMarkerRect(marker, rect).PtInRect(point.x(), point.y()))
      result = static_cast<int>(marker);
  }
  return result;
}

int CDiagramEntity::GetHitCode(QPoint point) const { return GetHitCode(point, GetRect()); }

// Returns TRUE if a command was carried out. Group selection is handled before the selected test,
// since unselected members must hear it too.
BOOL CDiagramEntity::DoMessage(UINT msg, CDiagramEntity* sender, QWidget* from)
{
  if (msg == static_cast<UINT>(OBJCMD_SELECTGROUP)) {
    // Sets the field directly instead of calling Select, which would send the same broadcast again
    // from every member. Group 0 means ungrouped and never matches.
    if (sender && sender != this && GetGroup() != 0 && sender->GetGroup() == GetGroup())
      m_selected = sender->IsSelected();
    return FALSE;
  }
  if (!IsSelected())
    return FALSE;
  // Handled before the parent check because the dialog needs no container.
  if (msg == static_cast<UINT>(OBJCMD_PROPERTIES)) {
    ShowProperties(from, TRUE);
    return TRUE;
  }
  CDiagramEntityContainer* parent = GetParent();
  if (!parent)
    return FALSE;
  switch (msg) {
  case OBJCMD_CUT:
    // This object is gone afterwards.
    parent->Cut(this);
    return TRUE;
  case OBJCMD_COPY:
    parent->Copy(this);
    return TRUE;
  case OBJCMD_DUPLICATE:
    parent->Duplicate(this);
    // Takes the selection off the source object, and through the broadcast off its whole group if
    // it has one.
    Select(FALSE);
    return TRUE;
  case OBJCMD_UP:
    parent->Up(this);
    return TRUE;
  case OBJCMD_DOWN:
    parent->Down(this);
    return TRUE;
  case OBJCMD_FRONT:
    parent->Front(this);
    return TRUE;
  case OBJCMD_BOTTOM:
    parent->Bottom(this);
    return TRUE;
  default:
    return FALSE;
  }
}

void CDiagramEntity::ShowProperties(QWidget* parent, BOOL show)
{
  if (!m_propertydlg)
    return;
  if (show) {
    // The window is created at the first showing, so parent matters only then.
    if (!m_propertydlg->IsCreated())
      m_propertydlg->Create(m_propertydlgTemplate, parent);
    m_propertydlg->show();
    m_propertydlg->LoadValues();
    m_propertydlg->raise();
    m_propertydlg->activateWindow();
    m_propertydlg->setFocus();
  } else if (m_propertydlg->IsCreated()) {
    m_propertydlg->hide();
  }
}

std::unique_ptr<QMenu> CDiagramEntity::CreatePopupMenu(QWidget* parent) const
{
  // Fixed English texts: the object menu is not translated.
  struct Item {
    const char* text;
    int command;
  };
  // An entry without text stands for a separator.
  static constexpr Item kItems[] = {
    {"Cut", OBJCMD_CUT},   {"Copy", OBJCMD_COPY},         {"Duplicate", OBJCMD_DUPLICATE}, {nullptr, 0},
    {"Up", OBJCMD_UP},     {"Down", OBJCMD_DOWN},         {"To front", OBJCMD_FRONT},      {"To back", OBJCMD_BOTTOM},
  };
  auto menu = std::make_unique<QMenu>(parent);
  for (const auto& item : kItems) {
    if (!item.text)
      menu->addSeparator();
    else
      menu->addAction(QString::fromLatin1(item.text))->setData(item.command);
  }
  if (m_propertydlg) {
    menu->addSeparator();
    // Offered only with a dialog set, since ShowProperties does nothing without one.
    menu->addAction(QStringLiteral("Properties"))->setData(static_cast<int>(OBJCMD_PROPERTIES));
  }
  return menu;
}

// Blocks until the menu closes and returns the chosen OBJCMD value, or 0 if it was dismissed. The
// command is not run here.
int CDiagramEntity::ShowPopup(QPoint screenPoint, QWidget* parent)
{
  const auto menu = CreatePopupMenu(parent);
  const QAction* chosen = menu->exec(screenPoint);
  return chosen ? chosen->data().toInt() : 0;
}

void CDiagramEntity::Draw(QPainter* painter, CRect rect)
{
  // Width 0 is a cosmetic pen, one pixel wide under any painter scaling.
  painter->setPen(QPen(Qt::black, 0));
  painter->setBrush(Qt::white);
  painter->drawRect(ToQRect(rect));
}

Qt::CursorShape CDiagramEntity::GetCursor(int hit) const
{
  switch (hit) {
  case HIT_BODY:
    return Qt::SizeAllCursor;
  case HIT_TOPLEFT:
  case HIT_BOTTOMRIGHT:
    return Qt::SizeFDiagCursor;
  case HIT_TOPMIDDLE:
  case HIT_BOTTOMMIDDLE:
    return Qt::SizeVerCursor;
  case HIT_TOPRIGHT:
  case HIT_BOTTOMLEFT:
    return Qt::SizeBDiagCursor;
  case HIT_LEFTMIDDLE:
  case HIT_RIGHTMIDDLE:
    return Qt::SizeHorCursor;
  default:
    return Qt::ArrowCursor;
  }
}

void CDiagramEntity::DrawObject(QPainter* painter, double zoom)
{
  // Stored before Draw so that GetFont already uses the new zoom while drawing.
  SetZoom(zoom);
  // Adding 0.5 before the fraction is dropped rounds positive positions to the nearest pixel:
  // 10.25 at zoom 1.5 is 15.375, then 15.875, giving 15.
  const CRect rect(ToCoordinate(GetLeft() * zoom + 0.5), ToCoordinate(GetTop() * zoom + 0.5),
                   ToCoordinate(GetRight() * zoom + 0.5), ToCoordinate(GetBottom() * zoom + 0.5));
  Draw(painter, rect);
  if (IsSelected())
    DrawSelectionMarkers(painter, rect);
}

void CDiagramEntity::DrawSelectionMarkers(QPainter* painter, CRect rect) const
{
  static constexpr UINT kOrder[] = {HIT_TOPLEFT,     HIT_TOPMIDDLE,    HIT_TOPRIGHT,    HIT_BOTTOMLEFT,
                                    HIT_BOTTOMMIDDLE, HIT_BOTTOMRIGHT, HIT_RIGHTMIDDLE, HIT_LEFTMIDDLE};
  // Only the brush changes; the outline uses the pen Draw left set.
  painter->setBrush(Qt::black);
  for (const UINT marker : kOrder)
    painter->drawRect(ToQRect(GetSelectionMarkerRect(marker, rect)));
}

// Centres a marker on a corner or the middle of a side. With 6 by 6 markers and a rect from 0 to
// 100, the top middle one spans 47 to 53 across and -3 to 3 down. The marker size is not zoomed,
// so handles keep their size on screen.
CRect CDiagramEntity::GetSelectionMarkerRect(UINT marker, CRect rect) const
{
  const LONG halfWidth = GetMarkerSize().width() / 2;
  const LONG halfHeight = GetMarkerSize().height() / 2;
  const LONG width = rect.Width() / 2;
  const LONG height = rect.Height() / 2;
  LONG x = 0;
  LONG y = 0;
  switch (marker) {
  case HIT_TOPLEFT:
    x = rect.left;
    y = rect.top;
    break;
  case HIT_TOPMIDDLE:
    x = rect.left + width;
    y = rect.top;
    break;
  case HIT_TOPRIGHT:
    x = rect.right;
    y = rect.top;
    break;
  case HIT_BOTTOMLEFT:
    x = rect.left;
    y = rect.bottom;
    break;
  case HIT_BOTTOMMIDDLE:
    x = rect.left + width;
    y = rect.bottom;
    break;
  case HIT_BOTTOMRIGHT:
    x = rect.right;
    y = rect.bottom;
    break;
  case HIT_LEFTMIDDLE:
    x = rect.left;
    y = rect.top + height;
    break;
  case HIT_RIGHTMIDDLE:
    x = rect.right;
    y = rect.top + height;
    break;
  default:
    // Codes that name no marker, such as HIT_BODY, get this default rectangle.
    return CRect();
  }
  return CRect(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
}

std::string CDiagramEntity::GetTitle() const { return m_title; }
void CDiagramEntity::SetTitle(const std::string& title) { m_title = title; }
std::string CDiagramEntity::GetName() const { return m_name; }
void CDiagramEntity::SetName(const std::string& name) { m_name = name; }

// The dialog is not owned: the destructor only detaches it, so it must outlive this object or be
// replaced first. Attaching makes this object the one the dialog edits.
void CDiagramEntity::SetPropertyDialog(CDiagramPropertyDlg* dlg, UINT dlgTemplate)
{
  m_propertydlg = dlg;
  m_propertydlgTemplate = dlgTemplate;
  if (dlg)
    dlg->AttachEntity(this);
}

QFont CDiagramEntity::GetFont() const
{
  QFont font = QGuiApplication::font();
  // QFontInfo gives the real pixel height even when the font is specified in points, where QFont
  // itself reports -1.
  const int height = QFontInfo(font).pixelSize();
  // Qt requires a pixel size above zero, so tiny zooms stop at 1; a height of 13 at zoom 0.5 gives
  // 7.
  font.setPixelSize(std::max(1, static_cast<int>(height * GetZoom() + 0.5)));
  return font;
}
