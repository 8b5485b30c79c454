/*
 * Edits a table of 100 department numbers, one per list row, and keeps it in the profile. The
 * constructor loads the whole table into m_depts, the edit changes the current row's entry in
 * memory, and only OnOK writes the table back. ShowEntry moves list and edit together, and its
 * m_showing flag keeps the signals this causes from being taken for user input.
 */
#include "app/editors/setup/DeptTemplate.h"

#include "app/editors/setup/SetupControls.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <string>

namespace {

// Pads the number to three digits, so 7 becomes "Department 007". Stored entries are found by this
// exact text; another format would lose them.
std::string KeyOf(int n)
{
  char key[32];
  std::snprintf(key, sizeof key, "%s %03d", "Department", n);
  return key;
}

// With a maxDepartment of 50, department 49 stays 49 and department 50 becomes 0.
int DefaultDept(int n, int maxDepartment) { return n < maxDepartment ? n : 0; }

} // namespace

CDeptTemplate::CDeptTemplate() : CPropertyPage(IDD)
{
  SetCaption(setup::Text(setup::kTextCategory, "deptTemplate", 6689));
  m_maxDepartment = setup::GenerationLimits().maxDepartments;
  for (int n = 0; n < kDepartments; ++n)
    m_depts[static_cast<std::size_t>(n)] = GetStoredDept(n, m_maxDepartment);
}

int CDeptTemplate::GetStoredDept(int n, int maxDepartment)
{
  // -1 is the mark for a missing key; another stored value is returned without a range check.
  const int stored = GetProfileInt(kSection, KeyOf(n).c_str(), -1);
  return stored == -1 ? DefaultDept(n, maxDepartment) : stored;
}

BOOL CDeptTemplate::OnInitDialog()
{
  auto* grid = new QGridLayout(this);
  m_list = new QListWidget(this);
  m_list->setObjectName(DialogControlName(IDC_LIST));
  for (int n = 0; n < kDepartments; ++n)
    m_list->addItem(QString::asprintf("%02d", n));
  m_edit = new CIntegerEdit(this);
  m_edit->setObjectName(DialogControlName(IDC_NUMBER));
  m_edit->setMaximumWidth(80);
  m_edit->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str());
  m_edit->SetRange(0, m_maxDepartment, TRUE);
  m_restore = new QPushButton(setup::Text(setup::kTextCategory, "restoreDefaults", 6674), this);
  m_restore->setObjectName(DialogControlName(IDC_RESTORE));
  // In a dialog, Enter can press an auto-default button, which here would reset the table while a
  // number is being typed.
  m_restore->setAutoDefault(false);
  // The family names are the same in every language.
  grid->addWidget(new QLabel(QStringLiteral("Q series"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("LK/HN series"), this), 0, 1);
  grid->addWidget(m_list, 1, 0, 2, 1);
  grid->addWidget(m_edit, 1, 1);
  grid->addWidget(m_restore, 3, 0);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  ShowEntry(0);
  connect(m_list, &QListWidget::currentRowChanged, this, &CDeptTemplate::OnSelect);
  connect(m_edit, &CIntegerEdit::enChange, this, &CDeptTemplate::OnEditChange);
  connect(m_restore, &QPushButton::clicked, this, &CDeptTemplate::OnRestoreDefaults);
  return TRUE;
}

void CDeptTemplate::ShowEntry(int row)
{
  m_showing = true;
  m_list->setCurrentRow(row);
  m_edit->SetValue(m_depts[static_cast<std::size_t>(row)], FALSE);
  m_showing = false;
}

void CDeptTemplate::OnSelect(int row)
{
  if (m_showing || row < 0)
    return;
  ShowEntry(row);
}

void CDeptTemplate::OnEditChange()
{
  const int row = m_list->currentRow();
  if (m_showing || row < 0)
    return;
  // A number outside the family's departments is refused by the edit itself.
  const long value = m_edit->GetValue();
  // A value out of range leaves the entry at its last accepted number.
  if (value >= 0 && value <= m_maxDepartment)
    m_depts[static_cast<std::size_t>(row)] = static_cast<int>(value);
}

void CDeptTemplate::OnRestoreDefaults()
{
  for (int n = 0; n < kDepartments; ++n)
    m_depts[static_cast<std::size_t>(n)] = DefaultDept(n, m_maxDepartment);
  ShowEntry(0);
}

void CDeptTemplate::OnOK()
{
  // Writes the defaults as well, so a later change of maxDepartment no longer alters these
  // entries.
  for (int n = 0; n < kDepartments; ++n)
    WriteProfileInt(kSection, KeyOf(n).c_str(), m_depts[static_cast<std::size_t>(n)]);
}
