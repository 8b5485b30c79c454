/*
 * Shows the entries of m_model in an editable combo box and guards each way of leaving one. The
 * public operations send a message to the combo itself; event passes it to OnMessage, which
 * changes the model first and then copies its state into the items and the edit. Typed text flows
 * the other way, through OnEditTextChanged. Keys, mouse presses and loss of focus go through
 * ValidateOrStop before the entry may change. Create comes first, since the model has no entries
 * until then; the destructor stores them if the save flag is set.
 */
#include "controls/barcode/BarcodeCombo.h"

#include "controls/barcode/BarcodeEdit.h"
#include "controls/widgets/InfoWnd.h"
#include "platform/ddx/DataExchange.h"
#include "platform/exceptions/UserException.h"
#include "platform/messages/AppMessage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {
constexpr WPARAM LowWord(std::uintptr_t value) { return value & 0xFFFF; }
constexpr WPARAM HighWord(std::uintptr_t value) { return (value >> 16) & 0xFFFF; }

// The widget itself counts as within. isAncestorOf looks only inside one window, so the list popup
// needs its own test in OnEditLeaving.
bool IsWithin(const QWidget* widget, const QWidget* ancestor)
{
  return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}
} // namespace

CBarcodeCombo::CBarcodeCombo(QWidget* parent) : QComboBox(parent)
{
  setEditable(true);
  // Typed text must not become a new item: item indexes have to match the indexes of the model's
  // entries.
  setInsertPolicy(QComboBox::NoInsert);
  // Return must not jump to another entry that holds the same text.
  setDuplicatesEnabled(true);
  m_edit = new CBarcodeEdit(this);
  setLineEdit(m_edit);
  // Must follow setLineEdit, which installs a default completer that would fill in the text of
  // other entries.
  setCompleter(nullptr);
  m_info = new CInfoWnd(m_edit);
  connect(this, &QComboBox::currentIndexChanged, this, &CBarcodeCombo::OnIndexChanged);
  // textEdited reports user edits only, so the setText in ApplyCurrent does not come back here.
  connect(m_edit, &QLineEdit::textEdited, this, &CBarcodeCombo::OnEditTextChanged);
}

CBarcodeCombo::~CBarcodeCombo()
{
  // The base class destroys the edit after this destructor has run; a late focus event must not
  // reach a combo that is half gone.
  m_edit->Detach();
  if (m_model.SaveOnExit()) {
    m_model.SetEditText(m_edit->text().toStdString());
    m_model.Store();
  }
  // The popup lives with the window and must not outlast its owner.
  delete m_info.data();
}

bool CBarcodeCombo::IsValidatingKey(int key)
{
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home ||
         key == Qt::Key_Up || key == Qt::Key_Down;
}

CInfoWnd* CBarcodeCombo::InfoWnd() const { return m_info.data(); }

LRESULT CBarcodeCombo::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT result = -1;
  SendAppMessage(this, message, wParam, lParam, &result);
  return result;
}

BOOL CBarcodeCombo::Create(int mode, int count, int typeLimit, int exemptId)
{
  // Each value must fit in 16 bits, as the masks drop the rest. Mode 2 with count 20 gives
  // 0x00140002, which OnMessage splits into 2 and 20 again.
  const auto wParam = static_cast<WPARAM>((static_cast<unsigned>(count) & 0xFFFF) << 16 |
                                          (static_cast<unsigned>(mode) & 0xFFFF));
  const auto lParam = static_cast<LPARAM>((static_cast<unsigned>(exemptId) & 0xFFFF) << 16 |
                                          (static_cast<unsigned>(typeLimit) & 0xFFFF));
  return Send(WM_BARCOMBO_CREATE, wParam, lParam) != 0 ? TRUE : FALSE;
}

int CBarcodeCombo::SetType(int type) { return static_cast<int>(Send(WM_BARCOMBO_SETTYPE, static_cast<WPARAM>(type))); }
void CBarcodeCombo::SetDefaults() { Send(WM_BARCOMBO_SETDEFAULTS); }
int CBarcodeCombo::GetSelectedType() { return static_cast<int>(Send(WM_BARCOMBO_GETSELECTEDTYPE)); }
BOOL CBarcodeCombo::ValidateSelection() { return Send(WM_BARCOMBO_VALIDATE) == 1 ? TRUE : FALSE; }
int CBarcodeCombo::GetReferenceNumber() { return static_cast<int>(Send(WM_BARCOMBO_GETREFERENCE)); }

bool CBarcodeCombo::event(QEvent* event)
{
  if (auto* msg = AsAppMessage(event); msg && msg->Message() >= WM_BARCOMBO_CREATE &&
                                       msg->Message() <= WM_BARCOMBO_GETREFERENCE) {
    msg->SetResult(OnMessage(msg->Message(), msg->WParam(), msg->LParam()));
    return true;
  }
  return QComboBox::event(event);
}

LRESULT CBarcodeCombo::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case WM_BARCOMBO_CREATE:
    m_exemptId = static_cast<int>(HighWord(static_cast<std::uintptr_t>(lParam)));
    m_model.Create(static_cast<int>(LowWord(wParam)), static_cast<int>(HighWord(wParam)),
                   static_cast<int>(LowWord(static_cast<std::uintptr_t>(lParam))));
    Fill();
    ApplyCurrent();
    return 1;
  case WM_BARCOMBO_SELECTTEXT: {
    const int start = static_cast<int>(wParam);
    const int end = static_cast<int>(lParam);
    if (end > start)
      m_edit->setSelection(start, end - start);
    else
      m_edit->setCursorPosition(start);
    return 0;
  }
  case WM_BARCOMBO_SETTYPE: {
    // The cast through intptr_t brings a negative type back as negative, so the model refuses it
    // with -1 and nothing is refreshed.
    const int type = m_model.SetType(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    if (type >= 0) {
      RefreshItem(m_model.CurSel());
      ApplyCurrent();
      m_edit->setFocus(Qt::OtherFocusReason);
    }
    return type;
  }
  case WM_BARCOMBO_SETDEFAULTS:
    m_model.SetDefaults();
    Fill();
    ApplyCurrent();
    return 0;
  case WM_BARCOMBO_GETSELECTEDTYPE:
    return m_model.GetSelectedType();
  case WM_BARCOMBO_VALIDATE: {
    const bool valid = ValidateOrStop();
    // A failed check also clears the flag, so closing after it stores nothing.
    m_model.SetSaveOnExit(valid);
    return valid ? 1 : 0;
  }
  case WM_BARCOMBO_GETREFERENCE:
    return m_model.GetReferenceNumber();
  default:
    return 0;
  }
}

void CBarcodeCombo::Fill()
{
  // Clearing, adding the first item and setting the index emit currentIndexChanged. The flag keeps
  // OnIndexChanged from selecting entries in the model while the list is only partly built.
  m_filling = true;
  clear();
  for (const auto& entry : m_model.Entries())
    addItem(QString::fromStdString(entry.text), entry.type);
  setCurrentIndex(m_model.CurSel());
  m_filling = false;
}

void CBarcodeCombo::RefreshItem(int index)
{
  if (index < 0 || index >= static_cast<int>(m_model.Entries().size()))
    return;
  const auto& entry = m_model.Entries()[static_cast<size_t>(index)];
  m_filling = true;
  setItemText(index, QString::fromStdString(entry.text));
  setItemData(index, entry.type);
  m_filling = false;
}

void CBarcodeCombo::ApplyCurrent()
{
  // The limit goes first because setText cuts at the current one: going from type 0 (8 characters)
  // to type 3 (13), the new pattern would otherwise lose its last five.
  m_edit->setMaxLength(m_model.EditLimit());
  m_edit->setText(QString::fromStdString(m_model.EditText()));
  m_edit->setCursorPosition(0);
  Q_EMIT selChange();
}

void CBarcodeCombo::OnIndexChanged(int index)
{
  if (m_filling)
    return;
  // Read before Select moves the current entry. Select writes the edited text into the entry being
  // left, and RefreshItem then shows it in the list.
  const int previous = m_model.CurSel();
  if (!m_model.Select(index))
    return;
  RefreshItem(previous);
  ApplyCurrent();
}

void CBarcodeCombo::OnEditTextChanged() { m_model.SetEditText(m_edit->text().toStdString()); }

void CBarcodeCombo::ShowErrorMsg()
{
  if (!m_info)
    return;
  m_info->HideInfo();
  m_info->ShowInfo(QString::fromStdString(m_errorMsg));
}

bool CBarcodeCombo::ValidateOrStop(bool focusLater)
{
  // The model checks its own copy of the text, so that copy is brought up to date first.
  OnEditTextChanged();
  const BarcodeTemplateResult result = m_model.Validate();
  if (result.valid)
    return true;
  ShowErrorMsg();
  const auto position = static_cast<WPARAM>(std::max(result.errorPos, 0));
  if (focusLater) {
    // Qt has already moved the focus; take it back once that settles.
    QTimer::singleShot(0, this, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
  } else {
    m_edit->setFocus(Qt::OtherFocusReason);
  }
  // Posted, so the caret moves after the current event is done. Start and end are equal, which
  // sets a caret without a selection: error position 5 puts it before the sixth character.
  PostAppMessage(this, WM_BARCOMBO_SELECTTEXT, position, static_cast<LPARAM>(position));
  return false;
}

void CBarcodeCombo::OnEditLeaving(QWidget* next)
{
  if (IsWithin(next, this) || (view() && IsWithin(next, view()->window())))
    return;
  // Cancel skips the check and drops the changes. The exempt control skips the check too but keeps
  // them; an exempt id of 0 means there is none. With any other target, or none, the text must
  // pass.
  if (next && next->objectName() == DialogControlName(kCancelId)) {
    m_model.SetSaveOnExit(false);
    return;
  }
  if (next && m_exemptId != 0 && next->objectName() == DialogControlName(m_exemptId)) {
    m_model.SetSaveOnExit(true);
    return;
  }
  if (ValidateOrStop(true)) {
    m_model.WriteBack();
    RefreshItem(m_model.CurSel());
  }
}

void CBarcodeCombo::keyPressEvent(QKeyEvent* event)
{
  // Keys the edit does not use itself, such as Up and Down, arrive here from it. Accepting the
  // event ends it, and the entry stays.
  if (IsValidatingKey(event->key()) && !ValidateOrStop()) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CBarcodeCombo::mousePressEvent(QMouseEvent* event)
{
  if (!ValidateOrStop()) {
    event->accept();
    return;
  }
  QComboBox::mousePressEvent(event);
}

// The wheel would change the entry without the check.
void CBarcodeCombo::wheelEvent(QWheelEvent* event) { event->accept(); }

void CBarcodeCombo::showPopup()
{
  const QFontMetrics metrics(view()->font());
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Set before the base class opens the list. With a combo 120 wide, a widest text of 130, a
  // scroll bar of 16 and a digit of 7, the list gets 153.
  view()->setMinimumWidth(std::max(width(), widest + scrollBar + metrics.horizontalAdvance(QLatin1Char('0'))));
  QComboBox::showPopup();
}

void CBarcodeCombo::hidePopup()
{
  QComboBox::hidePopup();
  m_edit->setCursorPosition(0);
}

void DDV_CBarComboValidate(CDataExchange* pDX, UINT id)
{
  if (!pDX->m_bSaveAndValidate)
    return;
  auto* combo = qobject_cast<CBarcodeCombo*>(pDX->PrepareCtrl(static_cast<int>(id)));
  if (!combo)
    pDX->Fail();
  // ValidateSelection also sets or clears the save flag, so this exchange decides whether the
  // destructor stores.
  if (!combo->ValidateSelection()) {
    combo->ShowErrorMsg();
    AfxThrowUserException();
  }
}
