/*
 * Connects a line edit to a keypad-style model: typed characters go to the model, and Refresh
 * copies the model's text and sign colour back into the field. Setters follow the same path,
 * changing the model first and then refreshing. NotifyChange emits enChange unless the model asks
 * for silence, which it does after a new range or format. Range errors appear in a popup, raised
 * when the focus leaves or by the dialog exchange functions at the end, which find the control by
 * id and read, fill or validate it.
 */
#include "controls/widgets/IntegerEdit.h"

#include "controls/widgets/InfoWnd.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <cstdlib>

namespace {
// Posted to itself after initialisation: drops the selection the framework
// leaves on a freshly filled edit.
constexpr UINT kRemoveSelectionMessage = WM_APP + 0x64;
}

CIntegerEdit::CIntegerEdit(QWidget* parent) : QLineEdit(parent), m_info(new CInfoWnd(this))
{
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_pause.setSingleShot(true);
  m_pause.setInterval(2000);
  connect(&m_pause, &QTimer::timeout, this, [this] { m_model.OnPauseElapsed(); });
  Refresh();
  PostAppMessage(this, kRemoveSelectionMessage, 0, 0);
}

CIntegerEdit::~CIntegerEdit()
{
  // The popup's parent is the top-level window: left alone it would tick on with a dangling owner.
  delete m_info.data();
}

CInfoWnd* CIntegerEdit::InfoWnd() const
{
  return m_info.data();
}

CIntegerEdit& CIntegerEdit::operator=(const CIntegerEdit& other)
{
  if (this != &other) {
    // The value is not taken over; the field keeps its own, cut to the digits that the copied
    // range allows.
    m_model.CopySettings(other.m_model);
    m_menuTexts = other.m_menuTexts;
    Refresh();
  }
  return *this;
}

bool CIntegerEdit::Create(DWORD style, const QRect& rect, QWidget* parent, int id)
{
  setParent(parent);
  setGeometry(rect);
  setObjectName(DialogControlName(id));
  setFrame((style & kStyleClientEdge) != 0);
  if (parent)
    setFont(parent->font());
  // The constructor may have run without a parent, so the popup is moved here to the top-level
  // window the field now belongs to.
  m_info->Create(parent);
  Refresh();
  return true;
}

void CIntegerEdit::Refresh()
{
  QPalette pal = palette();
  // The normal colour is set explicitly because the field's own palette may still hold the red of
  // an earlier negative value.
  pal.setColor(QPalette::Text, m_model.IsNegative() ? QColor(255, 0, 0)
                                                    : QApplication::palette().color(QPalette::Text));
  setPalette(pal);
  setText(QString::fromStdString(m_model.Text()));
  setCursorPosition(static_cast<int>(text().size()));
}

void CIntegerEdit::NotifyChange()
{
  if (!m_model.TakeQuietChange())
    Q_EMIT enChange();
}

BOOL CIntegerEdit::SetLLValue(std::int64_t value, BOOL negative)
{
  // A refused value leaves the model's old value and the shown text as they were. Success does not
  // emit enChange, so filling the field from code is silent.
  if (!m_model.SetLLValue(value, negative))
    return FALSE;
  Refresh();
  return TRUE;
}

BOOL CIntegerEdit::SetValue(const std::string& text)
{
  const bool negative = !text.empty() && text[0] == '-';
  std::int64_t value = 0;
  for (char ch : text) {
    // Separators are skipped, not interpreted: "12.34" becomes 1234, which reads as 12.34 only
    // when the field is formatted with two decimals.
    if (ch < '0' || ch > '9')
      continue;
    // Leading zeros do not count, as zero has a digit count of 0. Stopping at 18 digits keeps the
    // next multiplication inside 64 bits.
    if (CIntegerEditModel::IntegerCharCount(value) >= CIntegerEditModel::kMaxEntryDigits)
      break;
    value = value * 10 + (ch - '0');
  }
  // The sign travels separately because zero cannot carry it: "-0" arrives as value 0 with
  // negative set.
  return SetLLValue(negative ? -value : value, negative);
}

void CIntegerEdit::SetRange(std::int64_t minimum, std::int64_t maximum, BOOL validateOnLeaving, BOOL clear)
{
  m_model.SetRange(minimum, maximum, validateOnLeaving, clear);
  if (clear)
    m_info->HideInfo();
  Refresh();
  NotifyChange();
}

void CIntegerEdit::SetFormatting(BYTE decimals, char separator)
{
  m_model.SetFormatting(decimals, separator);
  Refresh();
  NotifyChange();
}

void CIntegerEdit::SetItemData(long data)
{
  m_model.SetItemData(data);
  // The field goes blank but the model keeps its number. While its text is empty, validation
  // passes whatever the value is.
  setText(QString());
}

void CIntegerEdit::SetErrorMessage(const char* text) { m_model.SetErrorMessage(text ? text : ""); }

void CIntegerEdit::SetPopupMenuText(int index, const char* text)
{
  if (index < 0 || index > 64)
    return;
  // Fills the gap with empty texts so that indexes can be set in any order: index 3 first creates
  // 0 to 2 as well.
  while (m_menuTexts.size() <= index)
    m_menuTexts.append(QString());
  m_menuTexts[index] = QString::fromUtf8(text ? text : "");
}

void CIntegerEdit::EnableNegativeZero(BOOL enable)
{
  m_model.EnableNegativeZero(enable);
}

void CIntegerEdit::EnableWindowUpdateNoTests(BOOL enable)
{
  setEnabled(enable != FALSE);
  // A disabled field also stops range checks, so code can put any value in it that fits ten
  // digits.
  m_model.SetNoTests(enable == FALSE);
}

void CIntegerEdit::ShowErrorMsg()
{
  if (!isEnabled())
    return;
  m_info->HideInfo();
  // The focus must come before ShowInfo, which does nothing when no widget of the application has
  // it. HideInfo comes first because a visible popup would keep its old text.
  setFocus(Qt::OtherFocusReason);
  m_info->ShowInfo(QString::fromStdString(m_model.ErrorText()));
  selectAll();
}

void CIntegerEdit::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Delete) {
    m_model.OnDelete();
    m_info->HideInfo();
    Refresh();
    return;
  }
  if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier))
    return;
  const QString typed = event->text();
  char ch = 0;
  // Backspace is passed on as a character, and the model clears the whole entry for it, not just
  // the last digit.
  if (event->key() == Qt::Key_Backspace)
    ch = '\b';
  else if (typed.size() == 1 && typed[0].unicode() < 0x80 && typed[0].isPrint())
    ch = static_cast<char>(typed[0].unicode());
  if (ch == 0) {
    // Navigation and the framework's own keys.
    QLineEdit::keyPressEvent(event);
    return;
  }
  const bool digit = m_model.OnChar(ch);
  if (digit || ch == '\b')
    m_info->HideInfo();
  // Each digit restarts the two seconds; once they run out, the next digit begins a new number
  // instead of extending this one.
  if (digit)
    m_pause.start();
  Refresh();
  NotifyChange();
}

void CIntegerEdit::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    // The cursor is kept at the end wherever the click lands, since digits shift in from the
    // right.
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
  }
}

void CIntegerEdit::mouseMoveEvent(QMouseEvent*) {}
void CIntegerEdit::mouseDoubleClickEvent(QMouseEvent*) {}
// The context menu is the owner's (through the set texts); copying is not offered.
void CIntegerEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CIntegerEdit::focusOutEvent(QFocusEvent* event)
{
  if (m_model.ValidateOnLeaving()) {
    const QWidget* next = QApplication::focusWidget();
    // Moving to the control named for id 2 skips the check, so a dialog can be cancelled with an
    // invalid entry still in the field.
    const bool toCancel = next && next->objectName() == DialogControlName(2);
    if (!toCancel && !m_model.OnValidate()) {
      m_info->HideInfo();
      m_info->ShowInfo(QString::fromStdString(m_model.ErrorText()));
      // Qt has already moved the focus; take it back once that settles.
      QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
      return;
    }
  }
  QLineEdit::focusOutEvent(event);
}

bool CIntegerEdit::event(QEvent* event)
{
  if (const auto* msg = AsAppMessage(event); msg && msg->Message() == kRemoveSelectionMessage) {
    deselect();
    return true;
  }
  if (event->type() == QEvent::WhatsThis)
    return true;
  return QLineEdit::event(event);
}

namespace {
CIntegerEdit* IntegerEditOf(CDataExchange* pDX, UINT id)
{
  auto* edit = qobject_cast<CIntegerEdit*>(pDX->PrepareCtrl(static_cast<int>(id)));
  // A control of another class casts to null and fails the exchange too.
  if (!edit)
    pDX->Fail();
  return edit;
}
} // namespace

void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, std::int64_t& value)
{
  CIntegerEdit* edit = IntegerEditOf(pDX, id);
  if (pDX->m_bSaveAndValidate)
    value = edit->GetLLValue();
  else
    edit->SetLLValue(value, FALSE);
}

void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, LONG& value)
{
  std::int64_t wide = value;
  DDX_CIntegerEdit(pDX, id, wide);
  value = static_cast<LONG>(wide);
}

void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, BYTE& value)
{
  std::int64_t wide = value;
  DDX_CIntegerEdit(pDX, id, wide);
  // Loading leaves the copy untouched, so this writes the same value back. Saving keeps the low
  // eight bits: 300 arrives as 44.
  value = static_cast<BYTE>(wide);
}

void DDX_CIntegerEdit(CDataExchange* pDX, UINT id, DWORD& value)
{
  std::int64_t wide = value;
  DDX_CIntegerEdit(pDX, id, wide);
  value = static_cast<DWORD>(wide);
}

void DDV_CIntegerEditValidate(CDataExchange* pDX, UINT id)
{
  if (!pDX->m_bSaveAndValidate)
    return;
  CIntegerEdit* edit = IntegerEditOf(pDX, id);
  if (!edit->OnValidate()) {
    // The popup is shown before Fail, which ends the exchange for this field.
    edit->ShowErrorMsg();
    pDX->Fail();
  }
}

void DDV_CIntegerEditMinMax(CDataExchange* pDX, UINT id, std::int64_t minimum, std::int64_t maximum)
{
  if (!pDX->m_bSaveAndValidate)
    return;
  // SetRange lifts a value below the minimum, so the order of the exchange calls matters: with 3
  // in the field and a minimum of 5, a DDX_CIntegerEdit before this saves 3, one after it saves 5.
  // It also turns off validation on leaving.
  IntegerEditOf(pDX, id)->SetRange(minimum, maximum, FALSE, FALSE);
}

void DDV_CIntegerEditMinMax(CDataExchange* pDX, UINT id, LONG minimum, LONG maximum)
{
  DDV_CIntegerEditMinMax(pDX, id, static_cast<std::int64_t>(minimum), static_cast<std::int64_t>(maximum));
}
