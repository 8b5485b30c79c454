// The small dialog in which the user enters the department and PLU number of
// a new or copied record; with the number not editable only the department
// is asked (a copy of several records to another department).
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/types/WinTypes.h"

#include <QDialog>

#include <string>

class CIntegerEdit;
class QPushButton;

class CPLUNumberEntry : public QDialog {
  Q_OBJECT
public:
  static constexpr int IDC_DEPARTMENT = 1172;
  static constexpr int IDC_PLU = 1163;

  CPLUNumberEntry(const EDIT_LIMITS& limits, QWidget* parent = nullptr);

  // The entered values; set them before exec for the proposal.
  int m_nDepartment = 0;
  ULONGLONG m_nNumber = 1;
  bool m_bNumberEditable = true;
  // The caption; "enterNewPluNumber" unless set.
  std::string m_strTitle;

  int exec() override;
  void accept() override;

  CIntegerEdit* DepartmentEdit() const { return m_department; }
  CIntegerEdit* NumberEdit() const { return m_number; }
  // The highest department and number the limits allow.
  static int MaxDepartment(const EDIT_LIMITS& limits);
  static ULONGLONG MaxNumber(const EDIT_LIMITS& limits);

private:
  EDIT_LIMITS m_limits;
  CIntegerEdit* m_department = nullptr;
  CIntegerEdit* m_number = nullptr;
};
