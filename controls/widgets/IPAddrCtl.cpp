/*
 * Runs an IPv4 address field made of four line edits and moves its address to and from a dialog's
 * data. A key pressed in an octet goes to OnOctetKey first, which types it, checks the octet,
 * moves the focus or hands the key back to the edit. The edits hold what the user sees;
 * SyncFromEdits copies that into m_model before a check, and m_info shows the error text. Work
 * that must wait until the current event is over is posted as WM_APP+3 or WM_APP+4, and the DDX
 * functions load the control through WM_APP+1.
 */
#include "controls/widgets/IPAddrCtl.h"

#include "controls/widgets/InfoWnd.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/wndclass/WndClassRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

CIPAddrEdit::CIPAddrEdit(CIPAddrCtl* control, int index) : QLineEdit(control), m_control(control), m_index(index)
{
  // Gives the octets the control ids 1 to 4, while the index used in this code runs from 0 to 3.
  setObjectName(DialogControlName(index + 1));
  setMaxLength(3);
  setAlignment(Qt::AlignCenter);
  setFrame(false);
}

void CIPAddrEdit::keyPressEvent(QKeyEvent* event)
{
  if (!m_control->OnOctetKey(m_index, event))
    QLineEdit::keyPressEvent(event);
}

void CIPAddrEdit::mousePressEvent(QMouseEvent* event)
{
  QLineEdit::mousePressEvent(event);
  // Posted, so that the edit has finished with the click before CheckEmptyOctets changes texts or
  // moves the focus.
  PostAppMessage(m_control, WM_APP + 4, 0, 0);
}

CIPAddrCtl::CIPAddrCtl(QWidget* parent, DWORD style) : QWidget(parent)
{
  // Both style bits switch something off, so style 0 means checking and notifying.
  m_model.EnableValidate((style & kStyleNoValidate) == 0);
  m_notify = (style & kStyleNoNotify) == 0;
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  for (int n = 0; n < 4; ++n) {
    m_edits[n] = new CIPAddrEdit(this, n);
    m_edits[n]->setText(QString());
    // SyncFromEdits reads all four edits, so no text may change before this loop has filled the
    // array.
    connect(m_edits[n], &QLineEdit::textChanged, this, [this] {
      SyncFromEdits();
      if (m_notify && !m_updating)
        Q_EMIT enChange();
    });
  }
  m_info = new CInfoWnd(this);
  resize(140, 22);
}

CIPAddrCtl::~CIPAddrCtl()
{
  // Left alone, the popup would linger with the top-level window.
  delete m_info.data();
}

CInfoWnd* CIPAddrCtl::InfoWnd() const
{
  return m_info.data();
}

void CIPAddrCtl::SyncFromEdits()
{
  // An octet that is off shows a placeholder rather than a number, so its edit is not read back.
  for (int n = 0; n < 4; ++n)
    if (m_model.IsOctetEnabled(n))
      m_model.SetOctet(n, m_edits[n]->text().toStdString());
}

void CIPAddrCtl::SetReadOnly(BOOL readOnly)
{
  m_readOnly = readOnly != FALSE;
  for (auto* edit : m_edits)
    edit->setReadOnly(m_readOnly);
  // Depends on the enabled state as well, which is why changeEvent calls this method again.
  setBackgroundRole(m_readOnly || !isEnabled() ? QPalette::Button : QPalette::Base);
  update();
}

void CIPAddrCtl::SetErrorMessage(const char* rangeText, const char* addressText)
{
  m_model.SetErrorMessage(rangeText, addressText);
}

void CIPAddrCtl::EnableOctet(int octet, BOOL enable)
{
  if (!isEnabled() || octet < 1 || octet > 4)
    return;
  const int n = octet - 1;
  // The model must hold the text on the screen before it puts it aside, or an older number would
  // come back later.
  SyncFromEdits();
  m_model.EnableOctet(n, enable != FALSE);
  // Swapping the text is not an edit by the user, so enChange is held back while it happens.
  m_updating = true;
  m_edits[n]->setText(QString::fromStdString(m_model.Octet(n)));
  m_updating = false;
  m_edits[n]->setEnabled(enable != FALSE);
}

bool CIPAddrCtl::GetAddress(IPADDRRECORD& record, bool showError)
{
  SyncFromEdits();
  if (m_model.CheckAddress(record))
    return true;
  if (showError) {
    m_info->HideInfo();
    m_info->ShowInfo(QString::fromStdString(m_model.AddressText()));
  }
  // Posted even when showError is false, so a failed query still moves the focus to the octet at
  // fault.
  PostAppMessage(this, WM_APP + 3, static_cast<WPARAM>(record.error), 0);
  return false;
}

void CIPAddrCtl::SetAddress(const BYTE bytes[4])
{
  m_model.SetBytes(bytes);
  for (int n = 0; n < 4; ++n) {
    const QString text = QString::number(bytes[n]);
    if (m_model.IsOctetEnabled(n) && m_edits[n]->text() != text)
      m_edits[n]->setText(text);
  }
}

void CIPAddrCtl::FocusOctet(int index, bool select)
{
  // Also catches a WM_APP+3 whose wParam is 0, which arrives here as -1.
  if (index < 0 || index > 3)
    return;
  // With this reason QLineEdit does not select its text by itself, so the select argument alone
  // decides.
  m_edits[index]->setFocus(Qt::OtherFocusReason);
  if (select)
    m_edits[index]->selectAll();
}

bool CIPAddrCtl::CheckOctet(int index)
{
  SyncFromEdits();
  if (m_model.CheckOctet(index))
    return true;
  m_info->HideInfo();
  FocusOctet(index, true);
  m_info->ShowInfo(QString::fromStdString(m_model.RangeText()));
  return false;
}

void CIPAddrCtl::CheckEmptyOctets()
{
  for (int n = 0; n < 4; ++n) {
    if (m_edits[n]->text().isEmpty()) {
      // The 0 is left selected so that the next digit typed replaces it. The loop stops at the
      // first octet that fails, and empty ones after it stay empty.
      m_edits[n]->setText(QStringLiteral("0"));
      m_edits[n]->selectAll();
    }
    if (!CheckOctet(n))
      return;
  }
}

bool CIPAddrCtl::OnOctetKey(int index, QKeyEvent* event)
{
  CIPAddrEdit* edit = m_edits[index];
  const int key = event->key();
  // The arrows cross into a neighbour only from the very edge of the text and without a selection;
  // otherwise the edit moves its own cursor. At the outer ends of the address the key is
  // swallowed.
  if (key == Qt::Key_Right && edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText()) {
    if (index < 3) {
      FocusOctet(index + 1, false);
      m_edits[index + 1]->setCursorPosition(0);
    }
    return true;
  }
  if (key == Qt::Key_Left && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
    if (index > 0)
      FocusOctet(index - 1, false);
    return true;
  }
  if (key == Qt::Key_Delete) {
    edit->DefaultKey(event);
    PostAppMessage(this, WM_APP + 4, 0, 0);
    return true;
  }
  if (key == Qt::Key_Escape)
    return false;

  const QString typed = event->text();
  const QChar ch = typed.size() == 1 ? typed[0] : QChar();
  if (key == Qt::Key_Backspace || ch.isDigit()) {
    // isDigit also accepts digits of other scripts, which atoi in the model cannot read, so they
    // are dropped.
    if (ch.isDigit() && ch.unicode() >= 0x80)
      return true;
    edit->DefaultKey(event);
    // Only the key right after an automatic advance is swallowed.
    m_justAdvanced = false;
    if (key == Qt::Key_Backspace) {
      PostAppMessage(this, WM_APP + 4, 0, 0);
      return true;
    }
    // 192 is complete and moves on with the next octet selected; 300 fails CheckOctet and stays
    // selected for retyping. One or two digits wait for a separator, since more may follow.
    if (edit->text().size() == 3) {
      SyncFromEdits();
      // Three digits typed: from now on the control checks what it holds.
      m_model.EnableValidate(true);
      if (CheckOctet(index)) {
        if (index < 3)
          FocusOctet(index + 1, true);
        m_justAdvanced = true;
      }
    }
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
      ch == QLatin1Char(' ') || ch == QLatin1Char('.')) {
    // A bad octet holds the focus: neither leaving the field nor pressing the default button gets
    // past this check.
    if (!CheckOctet(index))
      return true;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
      QWidget* next = back ? previousInFocusChain() : this;
      // Leave the control: skip our own octets in the chain.
      for (QWidget* w = back ? m_edits[0]->previousInFocusChain() : m_edits[3]->nextInFocusChain();
           w && w != m_edits[index]; w = back ? w->previousInFocusChain() : w->nextInFocusChain()) {
        if (w != this && !isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
          next = w;
          break;
        }
      }
      if (next != this)
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (auto* dialog = qobject_cast<QDialog*>(window())) {
        for (auto* button : dialog->findChildren<QPushButton*>())
          if (button->isDefault()) {
            button->click();
            break;
          }
      }
    } else if (m_justAdvanced) {
      m_justAdvanced = false;
    } else if (index < 3) {
      FocusOctet(index + 1, true);
    }
    return true;
  }
  // Leaves shortcuts such as copy and paste to the edit.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
    return false;
  if (!typed.isEmpty() && ch.isPrint()) {
    QApplication::beep();
    m_justAdvanced = false;
    return true;
  }
  return false;
}

bool CIPAddrCtl::event(QEvent* event)
{
  if (auto* msg = AsAppMessage(event)) {
    switch (msg->Message()) {
    case WM_APP: {
      // The record belongs to the sender and is filled in place, so it must outlive the handling
      // of the message. A null pointer leaves the result unset.
      auto* record = reinterpret_cast<IPADDRRECORD*>(msg->LParam());
      if (record)
        msg->SetResult(GetAddress(*record, msg->WParam() != 0) ? 1 : 0);
      return true;
    }
    case WM_APP + 1: {
      const auto* bytes = reinterpret_cast<const BYTE*>(msg->LParam());
      if (bytes)
        SetAddress(bytes);
      return true;
    }
    case WM_APP + 2:
      SetReadOnly(msg->WParam() != 0 ? TRUE : FALSE);
      return true;
    case WM_APP + 3:
      // wParam: the octet at fault, 1..4.
      FocusOctet(static_cast<int>(msg->WParam()) - 1, true);
      return true;
    case WM_APP + 4:
      CheckEmptyOctets();
      return true;
    default:
      break;
    }
  }
  if (event->type() == QEvent::WhatsThis)
    return true;
  return QWidget::event(event);
}

void CIPAddrCtl::resizeEvent(QResizeEvent*)
{
  const QFontMetrics metrics(font());
  const int dot = metrics.horizontalAdvance(QLatin1Char('.'));
  const int edge = 2;
  // With a width of 140 and a dot 4 wide, each octet gets (140 - 12) / 4 = 32 pixels and they
  // start at 0, 36, 72 and 108. paintEvent repeats this sum for the dots, so the two must change
  // together.
  const int octetWidth = (width() - 3 * dot) / 4;
  const int height = std::max(this->height() - 2 * edge, metrics.height() - 1);
  for (int n = 0; n < 4; ++n)
    m_edits[n]->setGeometry(n * (octetWidth + dot), edge, octetWidth, height);
}

void CIPAddrCtl::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const int dot = metrics.horizontalAdvance(QLatin1Char('.'));
  const int octetWidth = (width() - 3 * dot) / 4;
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  for (int n = 0; n < 3; ++n) {
    // With the same numbers the dots stand at 32, 68 and 104.
    const QRect gap((n + 1) * octetWidth + n * dot, 0, dot, height() - 2);
    painter.drawText(gap, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("."));
  }
}

void CIPAddrCtl::focusInEvent(QFocusEvent*) { FocusOctet(0, true); }

void CIPAddrCtl::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::FontChange) {
    for (auto* edit : m_edits)
      edit->setFont(font());
  } else if (event->type() == QEvent::EnabledChange) {
    // Octets switched off by EnableOctet stay off.
    for (int n = 0; n < 4; ++n)
      m_edits[n]->setEnabled(isEnabled() && m_model.IsOctetEnabled(n));
    // Unchanged read-only state, but the background has to follow the new enabled state.
    SetReadOnly(m_readOnly ? TRUE : FALSE);
  }
  QWidget::changeEvent(event);
}

namespace {
CIPAddrCtl* IPAddrOf(CDataExchange* pDX, int id)
{
  // Null for a missing control and for one of another class. The DDX_IPAddr functions use the
  // result without a test, so they rely on Fail not returning.
  auto* control = qobject_cast<CIPAddrCtl*>(pDX->PrepareCtrl(id));
  if (!control)
    pDX->Fail();
  return control;
}

// Saving: an invalid address fails on the octet at fault.
void SaveAddress(CDataExchange* pDX, CIPAddrCtl* control, BYTE bytes[4])
{
  IPADDRRECORD record;
  if (!control->GetAddress(record, true)) {
    // The posted WM_APP+3 puts the focus into the octet at fault after Fail.
    pDX->Fail();
  }
  for (int n = 0; n < 4; ++n)
    bytes[n] = record.bytes[n];
}
} // namespace

void DDX_Control(CDataExchange* pDX, int id, CIPAddrCtl*& control)
{
  // Looks the control up only once, so the caller's pointer must start as null.
  if (!control)
    control = IPAddrOf(pDX, id);
}

void DDX_IPAddr(CDataExchange* pDX, int id, DWORD& address)
{
  CIPAddrCtl* control = IPAddrOf(pDX, id);
  BYTE bytes[4];
  if (pDX->m_bSaveAndValidate) {
    SaveAddress(pDX, control, bytes);
    address = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
  } else {
    for (int n = 0; n < 4; ++n)
      bytes[n] = static_cast<BYTE>(address >> (24 - 8 * n));
    SendAppMessage(control, WM_APP + 1, 0, reinterpret_cast<LPARAM>(bytes));
  }
}

void DDX_IPAddr(CDataExchange* pDX, int id, BYTE* address)
{
  // address must point to four bytes, first octet first; saving writes them only after the whole
  // address has passed.
  CIPAddrCtl* control = IPAddrOf(pDX, id);
  if (pDX->m_bSaveAndValidate)
    SaveAddress(pDX, control, address);
  else
    SendAppMessage(control, WM_APP + 1, 0, reinterpret_cast<LPARAM>(address));
}

void DDX_IPAddr(CDataExchange* pDX, int id, std::string& address)
{
  CIPAddrCtl* control = IPAddrOf(pDX, id);
  BYTE bytes[4];
  if (pDX->m_bSaveAndValidate) {
    SaveAddress(pDX, control, bytes);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    address = text;
  } else {
    ParseIPAddrText(address, bytes);
    SendAppMessage(control, WM_APP + 1, 0, reinterpret_cast<LPARAM>(bytes));
  }
}

bool RegisterIPAddrClass()
{
  // The factory passes no style, so a control placed by class name starts with checking and
  // notifying on.
  return CWndClassRegistry::Register(CIPAddrCtl::kClassName,
                                     [](QWidget* parent) -> QWidget* { return new CIPAddrCtl(parent); });
}
