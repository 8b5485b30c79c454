// The scale-text editor's window: construction, initialisation for a
// language, the limit, loading and reading text, focus and keyboard language.
#include "core/text/AEdit.h"

#include "controls/textedit/AEditKeyMaps.h"
#include "controls/textedit/AEditLines.h"
#include "controls/textedit/ScaleFonts.h"
#include "core/widgets/WaitCursor.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// An editor made without a parent is initialised from PreSubclassWindow. One made with a parent
// waits for Create, or for a call such as SetWindowTextA that runs InitWindow itself.
CAEdit::CAEdit() : QAbstractScrollArea(nullptr) { Construct(true); }

CAEdit::CAEdit(QWidget* parent) : QAbstractScrollArea(parent) { Construct(false); }

CAEdit::~CAEdit() = default;

void CAEdit::Construct(bool initialiseOnSubclass)
{
  m_classExisted = !RegisterWindowClass();
  m_initialiseOnSubclass = initialiseOnSubclass;
  // InitWindow uses the model and the key maps without a check, so both must exist before it can
  // run.
  m_lines = std::make_unique<CAEditLines>();
  m_maps = std::make_unique<CAEditKeyMaps>();
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

// Copies the menu texts alone; the target keeps its own text, language, font and limit.
CAEdit& CAEdit::operator=(const CAEdit& other)
{
  if (this != &other)
    m_menuTexts = other.m_menuTexts;
  return *this;
}

BOOL CAEdit::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
  // InitWindow reads the style and the width for the line length, the limit and the scroll bar, so
  // both are set before it.
  m_style = style;
  setParent(parent);
  setGeometry(rect);
  setObjectName(DialogControlName(static_cast<int>(id)));
  InitWindow();
  // setParent hides the widget. Under a visible parent it has to be shown here; otherwise Qt shows
  // it together with the parent.
  if (parent && parent->isVisible())
    show();
  return TRUE;
}

void CAEdit::PreSubclassWindow()
{
  if (m_initialiseOnSubclass)
    InitWindow();
}

void CAEdit::LoadKeyMaps()
{
  std::string error;
  if (m_maps->SetKeyboardMapping(m_mode, error))
    return;
  // Only the editor that registered the class tells the user; every editor stops.
  if (!m_classExisted)
    TzMessageBox(error, TZ_MB_OK | TZ_MB_ICONSTOP);
  // Disabling is how InitWindow learns of the failure: it enables the editor before this call and
  // reads isEnabled afterwards.
  setEnabled(false);
}

void CAEdit::ReadKeyboardLanguage(DWORD layout)
{
  // A layout that does not fit the mode leaves the charset as it was, such as Greek keys in a
  // Latin editor. A language that is not Arabic, Cyrillic or Greek gives CHARSET_LATIN.
  m_keyboardCharset = GetCharsetByPLID(PIDOfLayout(layout), m_keyboardCharset, m_mode);
  SetInputMode(CAEditKeyMaps::GetAltMode(m_mode, m_keyboardCharset));
}

void CAEdit::SetInputMode(BYTE mode)
{
  if (mode == m_inputMode)
    return;
  m_inputMode = mode;
  Notify(EN_UPDATE);
}

// Rebuilds the editor's state in the order of its dependencies: font, cell size, key maps, line
// model, limit, scroll sizes. A missing font turns the editor to Latin, left to right, before the
// key maps are loaded, and leaves it disabled at the end.
void CAEdit::InitWindow()
{
  const DWORD limit = m_requestedLimit;
  m_fontMissing = false;
  QFont font;
  if (!CScaleFonts::FindFont(fonts[m_mode]) || !CScaleFonts::CreateScaleFont(fonts[m_mode], font)) {
    m_mode = MODE_LATIN;
    m_direction = READ_LEFT_TO_RIGHT;
    m_fontMissing = true;
    if (!CScaleFonts::CreateScaleFont(fonts[MODE_LATIN], font))
      font = QApplication::font(this);
  }
  m_font = font;
  m_glyphs.clear();
  const QFontMetrics metrics(m_font);
  // At least 1, because LineWidth divides by it.
  m_cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  m_cellHeight = std::max(1, metrics.height());
  m_borderOffset = 1;
  bool enabled = !m_fontMissing;
  setEnabled(true);
  LoadKeyMaps();
  enabled = enabled && isEnabled();

  setVerticalScrollBarPolicy((m_style & ES_MULTILINE) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The line width follows from the new cell width and the single-line limit from the line width,
  // so the limit is applied again after the reset.
  m_lines->Reset(LineWidth(), IsRightToLeft());
  SetLimitText(limit);
  // Set directly, not through SetInputMode, so initialising sends no EN_UPDATE.
  m_inputMode = CAEditKeyMaps::GetAltMode(m_mode, m_keyboardCharset);
  m_numberRun = false;
  m_fontCountdown = 0;
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  UpdateScrollSizes();
  m_initialised = true;
  setEnabled(enabled);
  viewport()->update();
}

// Counts cell 0 too. With 200 pixels, no frame and 8-pixel cells a single-line editor gets 25
// cells; a multi-line one with a 16-pixel scroll bar and an offset of 1 gets 183 / 8 = 22. The
// bar's width is taken off whether or not it shows, so its appearance does not change the line
// length.
int CAEdit::LineWidth() const
{
  int client = width() - 2 * frameWidth();
  if (m_style & ES_MULTILINE)
    client -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + m_borderOffset;
  // A line needs cell 0 and one cell of text.
  return std::max(2, client / m_cellWidth);
}

bool CAEdit::SetDefaultLanguage(BYTE mode)
{
  m_lines->Clear();
  // The mode is set first: it decides which charset the keyboard language gives, and InitWindow
  // derives the input mode from that charset.
  m_mode = mode < CHARSET_COUNT ? mode : static_cast<BYTE>(MODE_LATIN);
  m_direction = m_mode == MODE_ARABIC ? READ_RIGHT_TO_LEFT : READ_LEFT_TO_RIGHT;
  const DWORD layout = SetWindowsKeys(PIDOfLayout(GetKeyboardLayout()));
  m_keyboardCharset = GetCharsetByPLID(PIDOfLayout(layout), m_keyboardCharset, m_mode);
  InitWindow();
  return true;
}

// Switches between Latin and Arabic only: a Greek editor turned right to left and back ends up
// Latin.
void CAEdit::SetReadingDirection(char direction)
{
  if (direction == m_direction)
    return;
  m_direction = direction;
  m_mode = direction == READ_LEFT_TO_RIGHT ? MODE_LATIN : MODE_ARABIC;
  Clear();
}

void CAEdit::SetLimitText(DWORD limit)
{
  // The requested limit is kept apart from the one in force. In a line of 25 cells a request for
  // 40 gives 24, but InitWindow passes the 40 on again, so a later line of 50 cells gets all 40.
  m_requestedLimit = limit;
  // A single-line window cannot show more than one line's text.
  if (!(m_style & ES_MULTILINE))
    limit = std::min<DWORD>(limit, static_cast<DWORD>(LineWidth() - 1));
  m_lines->SetLimitText(limit);
}

DWORD CAEdit::GetLimitText() const { return m_lines->GetLimitText(); }

void CAEdit::SetPopupMenuText(int index, const char* text)
{
  // The menu has five entries besides its separator.
  if (index < 0 || index > 4)
    return;
  // Fills the gap with empty texts: setting entry 3 first creates entries 0 to 2 as well.
  while (m_menuTexts.size() <= index)
    m_menuTexts.append(QString());
  m_menuTexts[index] = QString::fromLatin1(text ? text : "");
}

void CAEdit::EnableWindow(BOOL enable)
{
  setEnabled(enable != FALSE);
  viewport()->update();
}

void CAEdit::Notify(UINT code) { Q_EMIT editNotify(code); }

void CAEdit::SetWindowTextA(const char* text)
{
  const CWaitCursor wait;
  // Comes before the load, so the text meets the current line width and limit.
  InitWindow();
  // The model stops loading before the stored length passes the limit, so
  // the text read back always fits the field.
  m_lines->SetWindowTextA(text ? text : "");
  m_caretShown = false;
  UpdateScrollSizes();
  viewport()->update();
  Notify(EN_CHANGE);
}

void CAEdit::GetWindowTextA(std::string& text) const
{
  const CWaitCursor wait;
  text = m_lines->GetWindowTextA();
}

std::string CAEdit::GetWindowTextA() const
{
  std::string text;
  GetWindowTextA(text);
  return text;
}

DWORD CAEdit::GetTextLength() const { return m_lines->GetTextLength(); }

QSize CAEdit::GetThisTextExtent(const std::string& text) const
{
  const QFontMetrics metrics(m_font, const_cast<CAEdit*>(this));
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(shown), metrics.height()};
}

void CAEdit::Clear()
{
  InitWindow();
  Notify(EN_CHANGE);
}

void CAEdit::OnInputLangChangeRequest(WPARAM flags, DWORD layout)
{
  ReadKeyboardLanguage(layout);
  m_caretShown = hasFocus();
  LoadKeyMaps();
  Notify(EN_UPDATE);
  m_numberRun = false;
  m_lines->ClearSelection();
  // m_initialPID is shared by the editors; a request marked LANG_REQUEST_OWN leaves it alone.
  if (flags != LANG_REQUEST_OWN)
    m_initialPID = PIDOfLayout(layout);
  // What the system does with the request: the layout becomes the current one.
  SetWindowsKeys(PIDOfLayout(layout));
  PlaceCaret();
}

void CAEdit::focusInEvent(QFocusEvent* event)
{
  QAbstractScrollArea::focusInEvent(event);
  // A closing context menu hands the focus back: the editor never lost it.
  if (event->reason() == Qt::PopupFocusReason)
    return;
  // Another editor may have changed the process-wide layout since this one last had the focus, so
  // the charset is worked out again.
  ReadKeyboardLanguage(GetKeyboardLayout());
  m_caretShown = true;
  LoadKeyMaps();
  Notify(EN_UPDATE);
  m_numberRun = false;
  m_lines->ClearSelection();
  PlaceCaret();
  Notify(EN_SETFOCUS);
}

void CAEdit::focusOutEvent(QFocusEvent* event)
{
  QAbstractScrollArea::focusOutEvent(event);
  // Pairs with the test in focusInEvent: around a popup the caret state stays and neither
  // EN_KILLFOCUS nor EN_SETFOCUS is sent.
  if (event->reason() == Qt::PopupFocusReason)
    return;
  m_caretShown = false;
  m_mouseCapture = false;
  viewport()->update();
  Notify(EN_KILLFOCUS);
}

void CAEdit::resizeEvent(QResizeEvent* event)
{
  QAbstractScrollArea::resizeEvent(event);
  // A resize can arrive before InitWindow has measured the cells.
  if (!m_initialised)
    return;
  UpdateScrollSizes();
  EnsureCaretVisible();
  viewport()->update();
}
