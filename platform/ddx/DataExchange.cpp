#include "platform/ddx/DataExchange.h"

#include "platform/exceptions/UserException.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QtGlobal>

namespace {

QLineEdit* EditOf(QWidget* control)
{
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    return edit;
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return combo->isEditable() ? combo->lineEdit() : nullptr;
  return nullptr;
}

} // namespace

QString DialogControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

CDataExchange::CDataExchange(QWidget* dialog, BOOL saveAndValidate)
  : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
  QWidget* control = m_pDlgWnd ? m_pDlgWnd->findChild<QWidget*>(DialogControlName(id)) : nullptr;
  if (!control)
    qWarning("Data exchange: the dialog has no control %d", id);
  m_pLastControl = control;
  m_bEditLastControl = false;
  return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
  QWidget* control = PrepareCtrl(id);
  m_bEditLastControl = EditOf(control) != nullptr;
  return control;
}

QLineEdit* CDataExchange::GetLastEdit() const { return m_bEditLastControl ? EditOf(m_pLastControl) : nullptr; }

void CDataExchange::Fail()
{
  if (m_pLastControl) {
    m_pLastControl->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = GetLastEdit())
      edit->selectAll();
  }
  AfxThrowUserException();
}

BOOL UpdateData(QWidget* dialog, BOOL saveAndValidate, const std::function<void(CDataExchange*)>& doDataExchange)
{
  CDataExchange dx(dialog, saveAndValidate);
  try {
    doDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
  QWidget* control = pDX->PrepareEditCtrl(id);
  QLineEdit* edit = EditOf(control);
  if (!edit) {
    if (control)
      qWarning("Data exchange: control %d takes no text", id);
    return;
  }
  if (pDX->m_bSaveAndValidate)
    value = edit->text().toStdString();
  else
    edit->setText(QString::fromStdString(value));
}
