/*
 * Runs a property sheet as an application-modal window on a local event loop. DoModal shows the
 * sheet and blocks in that loop. The buttons, the keys and closing the window all lead to OnOK or
 * OnCancel, which let the pages react through PressButton and then call EndDialog to store the
 * result and leave the loop.
 */
#include "platform/pages/ModalPropertySheet.h"

#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CModalPropertySheet::CModalPropertySheet(QWidget* parent)
  : CPropertySheet(parent)
{
}

CModalPropertySheet::~CModalPropertySheet() = default;

void CModalPropertySheet::AddButtonRow(QHBoxLayout* row, const QString& ok, const QString& cancel)
{
  m_okButton = new QPushButton(ok, this);
  m_okButton->setObjectName(DialogControlName(kOkId));
  m_cancelButton = new QPushButton(cancel, this);
  m_cancelButton->setObjectName(DialogControlName(kCancelId));
  for (QPushButton* button : {m_okButton, m_cancelButton}) {
    button->setAutoDefault(false);
    row->addWidget(button);
  }
  connect(m_okButton, &QPushButton::clicked, this, &CModalPropertySheet::OnOK);
  connect(m_cancelButton, &QPushButton::clicked, this, &CModalPropertySheet::OnCancel);
  // The cast relies on the QVBoxLayout that the CPropertySheet constructor installs.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  layout()->setContentsMargins(6, 6, 6, 6);
}

void CModalPropertySheet::DetachAllPages()
{
  CPropertyPage* active = GetActivePage();
  // Counting down keeps the indexes still to be visited valid, since a removal shifts only the
  // pages behind it.
  for (int i = GetPageCount() - 1; i >= 0; --i)
    if (GetPage(i) != active)
      RemovePage(i);
  if (active)
    RemovePage(active);
}

int CModalPropertySheet::DoModal()
{
  // A nested call gives Cancel and leaves the running loop and its result alone.
  if (m_loop)
    return TZ_IDCANCEL;
  // A dialog window without a system menu: only OK and Cancel end it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  // Both are reset before show(), because EndDialog may already set them while the sheet is being
  // shown.
  m_result = TZ_IDCANCEL;
  m_ended = false;
  QEventLoop loop;
  m_loop = &loop;
  show();
  // A page may end the run while the sheet is being shown.
  if (!m_ended)
    loop.exec(QEventLoop::DialogExec);
  m_loop = nullptr;
  hide();
  return m_result;
}

void CModalPropertySheet::EndDialog(int result)
{
  m_result = result;
  m_ended = true;
  if (m_loop)
    m_loop->exit(0);
  hide();
}

void CModalPropertySheet::OnOK()
{
  if (PressButton(PSBTN_OK))
    EndDialog(TZ_IDOK);
}

void CModalPropertySheet::OnCancel()
{
  // The result is not looked at: pages can refuse OK but not Cancel.
  PressButton(PSBTN_CANCEL);
  EndDialog(TZ_IDCANCEL);
}

void CModalPropertySheet::closeEvent(QCloseEvent* event)
{
  // Closing the window is the Cancel button.
  event->ignore();
  OnCancel();
}

void CModalPropertySheet::keyPressEvent(QKeyEvent* event)
{
  switch (event->key()) {
  case Qt::Key_Escape:
    OnCancel();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    OnOK();
    return;
  default:
    CPropertySheet::keyPressEvent(event);
  }
}
