// The scale-text editor's input: typed characters through the key maps,
// navigation keys, the mouse, the context menu and the edit commands.
#include "core/text/AEdit.h"

#include "controls/textedit/AEditKeyMaps.h"
#include "controls/textedit/AEditLines.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>

namespace {

// The edit accelerators the editor answers itself (the host program's
// accelerator table is not known to the library).
struct Accelerator {
  int key;
  Qt::KeyboardModifiers modifiers;
  UINT command;
};
// A row matches when Control, Shift and Alt are exactly as listed, so Ctrl+Shift+C is no copy.
// Other modifiers, such as the keypad flag, are masked out before the comparison.
const Accelerator kAccelerators[] = {
    {Qt::Key_X, Qt::ControlModifier, CAEdit::ID_EDIT_CUT},
    {Qt::Key_Delete, Qt::ShiftModifier, CAEdit::ID_EDIT_CUT},
    {Qt::Key_C, Qt::ControlModifier, CAEdit::ID_EDIT_COPY},
    {Qt::Key_Insert, Qt::ControlModifier, CAEdit::ID_EDIT_COPY},
    {Qt::Key_V, Qt::ControlModifier, CAEdit::ID_EDIT_PASTE},
    {Qt::Key_Insert, Qt::ShiftModifier, CAEdit::ID_EDIT_PASTE},
    {Qt::Key_A, Qt::ControlModifier, CAEdit::ID_EDIT_SELECT_ALL},
};

// The code page whose character codes the key maps of a keyboard's character set expect.
const char* CodePage(BYTE charset)
{
  static const char* const kPages[CAEdit::CHARSET_COUNT] = {"windows-1252", "windows-1253", "windows-1256",
                                                            "windows-1251"};
  // A character set outside the table falls back to the first page.
  return kPages[charset < CAEdit::CHARSET_COUNT ? charset : 0];
}

constexpr UINT kBackspace = 8;
constexpr UINT kTab = 9;
constexpr UINT kLineFeed = 0x0A;
constexpr UINT kFormFeed = 0x0C;
constexpr UINT kReturn = 13;

} // namespace

// Turns the text of one key press into a single byte of the keyboard's code page. ASCII passes
// unchanged, other characters are encoded, and 0 means that there is no usable code: under
// windows-1251 the Cyrillic small a (U+0430) gives 0xE0.
UINT CAEdit::PCCodeOfText(const QString& text) const
{
  if (text.size() != 1)
    return 0;
  const char16_t unit = text.at(0).unicode();
  if (unit < 0x80)
    return unit;
  QStringEncoder encoder(CodePage(m_keyboardCharset), QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  // 0x1A is the ASCII substitute control, taken here as a character the code page cannot
  // represent.
  if (encoder.hasError() || bytes.size() != 1 || bytes.at(0) == 0x1A)
    return 0;
  return static_cast<BYTE>(bytes.at(0));
}

bool CAEdit::event(QEvent* event)
{
  // The editor wants every key, as a dialog control that asks for all keys.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the combination as a key press instead of triggering
    // a shortcut.
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

// Returning false keeps QWidget from moving the focus on Tab, so the key reaches OnKeyDown, which
// looks for the next control itself.
bool CAEdit::focusNextPrevChild(bool) { return false; }

// True for a listed key even when OnCommand finds the command disabled, so Ctrl+C without a
// selection is used up and types nothing.
bool CAEdit::PreTranslateMessage(QKeyEvent* event)
{
  const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  for (const Accelerator& accelerator : kAccelerators)
    if (accelerator.key == event->key() && accelerator.modifiers == modifiers) {
      OnCommand(accelerator.command);
      return true;
    }
  return false;
}

void CAEdit::keyPressEvent(QKeyEvent* event)
{
  // The accelerators come first: Shift+Delete has to be caught as a cut before OnKeyDown takes it
  // for a plain delete.
  if (PreTranslateMessage(event) || OnKeyDown(event->key(), event->modifiers()))
    return;
  UINT code = 0;
  // Backspace and Return are recognised by key, so their codes do not depend on the text that
  // comes with the event.
  switch (event->key()) {
  case Qt::Key_Backspace: code = kBackspace; break;
  case Qt::Key_Return:
  case Qt::Key_Enter: code = kReturn; break;
  default:
    // A key without text, such as Shift alone, is left to the base class.
    if (event->text().isEmpty()) {
      QAbstractScrollArea::keyPressEvent(event);
      return;
    }
    code = PCCodeOfText(event->text());
  }
  OnChar(code, (event->modifiers() & Qt::ShiftModifier) != 0);
}

// Counts the beep as well as sounding it; the requested kind is ignored.
void CAEdit::MessageBeep(UINT)
{
  ++m_beeps;
  QApplication::beep();
}

// Inserts one code and decides whether the caret moves past it. A left-to-right editor always
// advances. In a right-to-left editor, number codes and both halves of a font change go in at a
// fixed caret, so digits typed as 1, 2 are stored as 2, 1 and read 12 in the leftward stream.
bool CAEdit::InsertTyped(BYTE c, bool fontPart)
{
  // A font change needs room for its escape and its character.
  if (c == FONT_ESCAPE && m_lines->GetTextLength() + 2 > m_lines->GetLimitText())
    return false;
  bool advance = true;
  if (IsRightToLeft()) {
    if (m_inputMode != CHARSET_ARABIC)
      advance = false; // other scripts type left to right at a fixed caret
    else if (fontPart || IsArabicScaleNumAndSep(c)) {
      // Numbers read left to right inside right-to-left text.
      advance = false;
      m_numberRun = true;
    }
  }
  return m_lines->Insert(c, advance);
}

// A selection is all that one press removes. Otherwise the character before the caret goes, or the
// one at the caret when a script other than Arabic is typed in a right-to-left editor, because
// InsertTyped does not advance there. False means that nothing was deleted.
bool CAEdit::Backspace()
{
  if (m_lines->DeleteSelection())
    return true;
  const int caret = m_lines->CaretIndex();
  if (IsRightToLeft() && m_inputMode != CHARSET_ARABIC) {
    // The last character typed stands at the fixed caret.
    if (caret >= m_lines->Size())
      return false;
    return m_lines->DeleteAt(static_cast<std::size_t>(caret));
  }
  if (caret == 0)
    return false;
  return m_lines->DeleteAt(static_cast<std::size_t>(caret - 1));
}

bool CAEdit::DeleteForward()
{
  if (m_lines->DeleteSelection())
    return true;
  const int caret = m_lines->CaretIndex();
  if (caret >= m_lines->Size())
    return false;
  return m_lines->DeleteAt(static_cast<std::size_t>(caret));
}

// Typed keys, direct insertions, cut and the delete commands all come through here. The key maps
// translate the code first, and a result of 0 only beeps; the code then deletes, breaks the line
// or inserts, and AfterEdit brings the display up to date.
void CAEdit::OnChar(UINT code, bool shift)
{
  if (!isEnabled() || code == kTab)
    return;
  // Read before the countdown changes below: it tells whether this code is the one that follows a
  // font escape.
  const bool fontPending = m_fontCountdown > 0;
  const UINT c = m_maps->RemapKeys(code, m_mode, m_inputMode, fontPending);
  if (c == 0) {
    MessageBeep(MB_ICONEXCLAMATION_BEEP);
    return;
  }
  if (IsRightToLeft() && m_inputMode == CHARSET_ARABIC && m_numberRun && !fontPending && c < 256
      && c != FONT_ESCAPE && !IsArabicScaleNumAndSep(static_cast<BYTE>(c)) && !IsAsciiControlChar(static_cast<BYTE>(c))) {
    // The run ends: carry on to the left of the number just typed.
    m_numberRun = false;
    // The digits went in at a fixed caret, which still stands before them in the stream; the next
    // letter belongs after the whole run.
    m_lines->SetCaretIndex(static_cast<std::size_t>(m_lines->NumberRunEnd(m_lines->CaretIndex())));
  }

  bool changed = false;
  if (c == kBackspace)
    changed = Backspace();
  else if (c == DELETE_CODE)
    changed = DeleteForward();
  else if (c == kReturn || c == kLineFeed) {
    if (!m_returnEnabled)
      return;
    // A line break only drops the selection, whereas a typed character replaces the selected text.
    m_lines->ClearSelection();
    // Shift+Return stores a form feed instead of a line feed.
    changed = InsertTyped(static_cast<BYTE>(shift ? kFormFeed : kLineFeed), false);
    if (!changed)
      MessageBeep(MB_ICONEXCLAMATION_BEEP);
  } else if (c < 256 && !IsAsciiControlChar(static_cast<BYTE>(c))) {
    const BYTE ch = static_cast<BYTE>(c);
    if (ch == FONT_ESCAPE)
      m_fontCountdown = 2;
    // The escape sets 2 and this step leaves 1, so the next code counts as the font code and
    // brings it to 0. AfterEdit holds EN_CHANGE back until then, so the owner is not told of half
    // a font change.
    m_fontCountdown = std::max(0, m_fontCountdown - 1);
    // A deleted selection counts as a change even if the new character is then refused.
    changed = m_lines->DeleteSelection();
    if (InsertTyped(ch, ch == FONT_ESCAPE || fontPending))
      changed = true;
    else {
      MessageBeep(MB_ICONEXCLAMATION_BEEP);
      // A refused escape or font code ends the wait, so the next character is typed as an ordinary
      // one.
      m_fontCountdown = 0;
    }
  } else
    return;
  AfterEdit(changed);
}

void CAEdit::AfterEdit(bool changed)
{
  if (changed)
    m_modified = true;
  // The scroll ranges must fit the new text before EnsureCaretVisible scrolls within them.
  UpdateScrollSizes();
  m_lines->ClearSelection();
  if (changed && m_modified && m_fontCountdown == 0)
    Notify(EN_CHANGE);
  EnsureCaretVisible();
  viewport()->update();
  PlaceCaret();
}

void CAEdit::InsertACharDirect(BYTE c)
{
  if (!isEnabled())
    return;
  // Must come before OnChar, which asks the same maps to translate the code.
  m_maps->SetDirectInsert();
  OnChar(c, false);
}

// Types the escape and then the font code through InsertACharDirect, and refuses with a beep when
// a font change already touches the caret on either side.
bool CAEdit::InsertFont(char font)
{
  const int caret = m_lines->CaretIndex();
  // A font change takes two places, so one that ends at the caret starts at caret - 2.
  const bool fontBefore = m_lines->IsFontChangeAt(caret - 2);
  if (fontBefore || m_lines->IsFontChangeAt(caret)) {
    MessageBeep(MB_ICONEXCLAMATION_BEEP);
    // The font change before is split over two lines: the user hears it twice.
    const int perLine = m_lines->Width() - 1;
    const int escape = IsRightToLeft() ? caret - 1 : caret - 2;
    if (fontBefore && escape / perLine != caret / perLine)
      MessageBeep(MB_ICONEXCLAMATION_BEEP);
    return false;
  }
  const DWORD before = m_lines->GetTextLength();
  InsertACharDirect(FONT_ESCAPE);
  if (m_lines->GetTextLength() == before)
    return false;
  InsertACharDirect(static_cast<BYTE>(font));
  return true;
}

void CAEdit::InsertEffect(int index)
{
  // Valid effects run from 1 to EFFECT_COUNT - 1; index 0 is refused like one past the end.
  if (index < 1 || index >= EFFECT_COUNT || !m_lines->CanInsert(effects[index].code))
    return;
  InsertACharDirect(effects[index].code);
}

// With extend, the selection runs to index from its existing anchor, or from the caret's old place
// when there was none; that place is therefore read before the caret moves. Without extend the
// selection is dropped.
void CAEdit::MoveCaretTo(int index, bool extend, bool atLineEnd)
{
  const int old = m_lines->CaretIndex();
  if (extend)
    m_lines->SetSelection(m_lines->HasSelection() ? m_lines->SelectionAnchor() : old, index);
  else
    m_lines->ClearSelection();
  m_lines->SetCaretIndex(static_cast<std::size_t>(index), atLineEnd);
  EnsureCaretVisible();
  viewport()->update();
  PlaceCaret();
}

void CAEdit::MoveToLine(int line, bool extend)
{
  // Callers may pass lines outside the text, such as -1 for Up in the first line; clamping keeps
  // the caret in the first or last line.
  line = std::clamp(line, 0, m_lines->LineCount() - 1);
  bool atLineEnd = false;
  const int index = m_lines->IndexAt(m_lines->CaretColumn(), line, &atLineEnd);
  MoveCaretTo(index, extend, atLineEnd);
}

// Walks the focus chain and takes the first enabled, visible widget that accepts Tab and lies
// inside the owner, or inside the parent when no owner is set. A full round ends at the editor
// itself and leaves the focus where it was.
void CAEdit::TabToNextControl(bool previous)
{
  QWidget* host = m_owner ? m_owner : parentWidget();
  if (!host)
    return;
  for (QWidget* w = previous ? previousInFocusChain() : nextInFocusChain(); w && w != this;
       w = previous ? w->previousInFocusChain() : w->nextInFocusChain()) {
    if (host->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
      w->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return;
    }
  }
}

// While the input is in the editor's own script, this goes to English, or back to the initial
// layout if another one is active. Otherwise it goes to the initial layout, or to the mode's
// default when the initial one is English or unknown.
void CAEdit::SwitchKeyboardLayout()
{
  const WORD current = PIDOfLayout(GetKeyboardLayout());
  WORD pid;
  if (m_inputMode == m_mode)
    pid = m_initialPID == current ? PID_ENGLISH : m_initialPID;
  else
    pid = IsKnownPID(m_initialPID) && m_initialPID != PID_ENGLISH ? m_initialPID : GetPLIDDefault(m_mode);
  OnInputLangChangeRequest(LANG_REQUEST_OWN, SetWindowsKeys(pid));
}

// True means that the key is used up and keyPressEvent types nothing for it, even where nothing
// happens, as for F8 in a Latin editor.
bool CAEdit::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  const int line = m_lines->CaretLine();
  // At least one line, so that paging still moves the caret in a viewport lower than one cell.
  const int visibleLines = std::max(1, viewport()->height() / m_cellHeight);
  switch (key) {
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    TabToNextControl(shift || key == Qt::Key_Backtab);
    return true;
  case Qt::Key_PageUp: MoveToLine(line - visibleLines, shift); return true;
  case Qt::Key_PageDown: MoveToLine(line + visibleLines, shift); return true;
  case Qt::Key_Up: MoveToLine(line - 1, shift); return true;
  case Qt::Key_Down: MoveToLine(line + 1, shift); return true;
  case Qt::Key_Home: {
    const int target = ctrl ? 0 : line;
    MoveCaretTo(m_lines->LineStart(target), shift);
    return true;
  }
  case Qt::Key_End: {
    const int target = ctrl ? m_lines->LineCount() - 1 : line;
    // The target is one past the line's last character; the true marks it as a line end.
    MoveCaretTo(m_lines->LineStart(target) + m_lines->LineLength(target), shift, true);
    return true;
  }
  case Qt::Key_Left:
  case Qt::Key_Right: {
    // The stream runs leftwards in a right-to-left editor.
    const int direction = (key == Qt::Key_Right) != IsRightToLeft() ? 1 : -1;
    // Left thus steps by +1 in a right-to-left editor and Right by -1.
    MoveCaretTo(m_lines->StepIndex(m_lines->CaretIndex(), direction), shift);
    return true;
  }
  case Qt::Key_Delete:
    OnChar(DELETE_CODE, false);
    return true;
  case Qt::Key_F8:
    if (m_mode != MODE_LATIN)
      SwitchKeyboardLayout();
    return true;
  default: return false;
  }
}

// The scroll offset turns the viewport point into a place in the text before the division: x 25
// with the bar at 100 and cells 10 wide gives column 12.
int CAEdit::IndexAtPoint(const QPoint& point, bool* atLineEnd) const
{
  const int column = (point.x() + horizontalScrollBar()->value()) / m_cellWidth;
  const int line = (point.y() + verticalScrollBar()->value()) / m_cellHeight;
  return m_lines->IndexAt(column, line, atLineEnd);
}

void CAEdit::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    // There is no menu without menu texts. exec returns once the menu has closed, and only then
    // does the pointer delete it.
    if (const std::unique_ptr<QMenu> menu = CreateContextMenu())
      menu->exec(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  // Set by a left press in the editor, so a drag that began elsewhere selects nothing here.
  m_mouseCapture = true;
  setFocus(Qt::MouseFocusReason);
  bool atLineEnd = false;
  MoveCaretTo(IndexAtPoint(event->position().toPoint(), &atLineEnd), false, atLineEnd);
}

void CAEdit::mouseMoveEvent(QMouseEvent* event)
{
  if (!m_mouseCapture || !(event->buttons() & Qt::LeftButton))
    return;
  bool atLineEnd = false;
  // The press cleared the selection and put the caret at its place, so the first move of a drag
  // makes that place the anchor.
  MoveCaretTo(IndexAtPoint(event->position().toPoint(), &atLineEnd), true, atLineEnd);
}

void CAEdit::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    m_mouseCapture = false;
}

// The right button has shown the menu already.
void CAEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

std::unique_ptr<QMenu> CAEdit::CreateContextMenu()
{
  if (m_menuTexts.isEmpty())
    return nullptr;
  static const UINT kCommands[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL};
  auto menu = std::make_unique<QMenu>(QStringLiteral("Not Used"), this);
  for (int i = 0; i < static_cast<int>(std::size(kCommands)); ++i) {
    if (kCommands[i] == ID_EDIT_SELECT_ALL)
      menu->addSeparator();
    // Texts and commands are paired by position; a list that is too short leaves the remaining
    // entries without a label.
    QAction* action = menu->addAction(i < m_menuTexts.size() ? m_menuTexts[i] : QString());
    const UINT command = kCommands[i];
    action->setData(command);
    // The state is fixed when the menu is built, which is why each right click builds a new one.
    action->setEnabled(IsCommandEnabled(command));
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  }
  return menu;
}

bool CAEdit::HasSelection() const { return m_lines->HasSelection(); }

bool CAEdit::IsCommandEnabled(UINT id) const
{
  switch (id) {
  case ID_EDIT_CUT:
  case ID_EDIT_COPY:
  case ID_EDIT_DELETE: return m_lines->HasSelection();
  case ID_EDIT_PASTE: return true;
  case ID_EDIT_SELECT_ALL: {
    if (!m_lines->HasSelection())
      return true;
    // Select All is disabled once the selection starts in the first line and reaches past the
    // start of the last. With a width of 21, a start at 15 is below 20 and counts as the first
    // line.
    const int perLine = m_lines->Width() - 1;
    const bool fromFirst = m_lines->SelectionFirst() < perLine;
    const bool toLast = m_lines->SelectionLast() > m_lines->LineStart(m_lines->LineCount() - 1);
    return !(fromFirst && toLast);
  }
  default: return false;
  }
}

bool CAEdit::OnCommand(UINT id)
{
  // Checked here too, because the accelerators arrive without passing through the menu.
  if (!IsCommandEnabled(id))
    return false;
  switch (id) {
  case ID_EDIT_CUT: OnCutUsingClipboard(); break;
  case ID_EDIT_COPY: OnCopyToClipboard(); break;
  case ID_EDIT_PASTE: OnPasteFromClipboard(); break;
  case ID_EDIT_DELETE: OnEditDelete(); break;
  case ID_EDIT_SELECT_ALL: OnEditSelectAll(); break;
  default: return false;
  }
  return true;
}

// Takes the same path as the Delete key, so a selection is removed as a whole.
void CAEdit::OnEditDelete() { OnChar(DELETE_CODE, false); }

void CAEdit::OnEditSelectAll()
{
  m_lines->SelectAll();
  // A repaint is enough as the text is unchanged; AfterEdit would clear the new selection again.
  viewport()->update();
}
