/*
 * Asks for a department and a PLU number in a modal dialog. The constructor makes only the two
 * edits; exec builds the rest from the public members, so caption, proposals and m_bNumberEditable
 * have to be set before it. accept checks the entries, copies them into the members and closes the
 * dialog only when they are in range.
 */
#include "app/editors/product/PLUNumberEntry.h"

#include "app/editors/product/PLUListRows.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The edits exist from here on, so DepartmentEdit and NumberEdit can be used before exec; as
// children of the dialog they are deleted with it.
CPLUNumberEntry::CPLUNumberEntry(const EDIT_LIMITS& limits, QWidget* parent) : QDialog(parent), m_limits(limits)
{
  setObjectName(DialogControlName(1019));
  m_department = new CIntegerEdit(this);
  m_department->setObjectName(DialogControlName(IDC_DEPARTMENT));
  m_number = new CIntegerEdit(this);
  m_number->setObjectName(DialogControlName(IDC_PLU));
}

int CPLUNumberEntry::MaxDepartment(const EDIT_LIMITS& limits)
{
  // A generation that does not say keeps the whole range of the key.
  return limits.maxDepartments > 0 ? limits.maxDepartments : 99;
}

ULONGLONG CPLUNumberEntry::MaxNumber(const EDIT_LIMITS& limits)
{
  (void)limits;
  return plulist::kMaxPluNumber;
}

// Installs the dialog's layout, and a QWidget takes only one, so each dialog object serves a
// single exec.
int CPLUNumberEntry::exec()
{
  setWindowTitle(QString::fromStdString(m_strTitle.empty() ? GetLangString(14, "enterNewPluNumber", 7217)
                                                           : m_strTitle));
  auto* form = new QFormLayout;
  form->addRow(QString::fromStdString(GetLangString(14, "deptNumber", 7219)), m_department);
  form->addRow(QString::fromStdString(GetLangString(14, "pluNumber", 7220)), m_number);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QString::fromStdString(GetLangString(14, "ok", 7552)), QDialogButtonBox::AcceptRole);
  ok->setObjectName(DialogControlName(1));
  // Enter presses the default button.
  ok->setDefault(true);
  QPushButton* cancel =
    buttons->addButton(QString::fromStdString(GetLangString(14, "cancel", 7553)), QDialogButtonBox::RejectRole);
  cancel->setObjectName(DialogControlName(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &CPLUNumberEntry::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPLUNumberEntry::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  const std::string range = GetLangString(4, "errorRange", 6118);
  m_department->SetErrorMessage(range.c_str());
  m_number->SetErrorMessage(range.c_str());
  m_department->SetRange(0, MaxDepartment(m_limits));
  m_department->SetLLValue(m_nDepartment, FALSE);
  // The number is checked as soon as it is left.
  m_number->SetRange(1, static_cast<std::int64_t>(MaxNumber(m_limits)), TRUE);
  if (m_bNumberEditable) {
    m_number->SetLLValue(static_cast<std::int64_t>(m_nNumber), FALSE);
  } else {
    // The check goes off before the field is cleared, because an empty field holds no number from
    // 1 upward.
    m_number->EnableRangeCheck(FALSE);
    m_number->clear();
    m_number->setEnabled(false);
  }
  return QDialog::exec();
}

void CPLUNumberEntry::accept()
{
  // A number that was not asked for is not checked. Returning without QDialog::accept keeps the
  // dialog open for a correction.
  if (m_bNumberEditable && !m_number->OnValidate()) {
    m_number->ShowErrorMsg();
    return;
  }
  m_nDepartment = static_cast<int>(m_department->GetLLValue());
  // Department 0 is valid; with a maximum of 99, an entry of 100 stops here.
  if (m_nDepartment < 0 || m_nDepartment > MaxDepartment(m_limits)) {
    m_department->ShowErrorMsg();
    return;
  }
  // When the number was not editable, m_nNumber keeps what the caller set.
  if (m_bNumberEditable)
    m_nNumber = static_cast<ULONGLONG>(m_number->GetLLValue());
  QDialog::accept();
}
