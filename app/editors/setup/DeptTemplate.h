// The department template: the department of the HN and LK series that each
// Q-series department 0 to 99 becomes when PLU records are converted to
// those families. Written on OK only.
#pragma once
#include "platform/pages/PropertyPage.h"

#include <array>

class CIntegerEdit;
class QListWidget;
class QPushButton;

class CDeptTemplate : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 1069 };
  enum Control : int { IDC_LIST = 1533, IDC_NUMBER = 1534, IDC_RESTORE = 1535 };
  static constexpr int kDepartments = 100;
  static constexpr const char* kSection = "Department Templates";

  CDeptTemplate();

  // The stored department of Q-series department n; n when n is below
  // maxDepartment, else 0, when none is stored (a stored -1 is none).
  static int GetStoredDept(int n, int maxDepartment);
  int GetMaxDepartment() const { return m_maxDepartment; }
  int GetDept(int n) const { return m_depts[static_cast<std::size_t>(n)]; }

  BOOL OnInitDialog() override;
  void OnOK() override;

  QListWidget* GetList() const { return m_list; }
  CIntegerEdit* GetEdit() const { return m_edit; }
  QPushButton* GetRestoreButton() const { return m_restore; }

private:
  void OnSelect(int row);
  void OnEditChange();
  void OnRestoreDefaults();
  void ShowEntry(int row);

  int m_maxDepartment = 0;
  std::array<int, kDepartments> m_depts{};
  QListWidget* m_list = nullptr;
  CIntegerEdit* m_edit = nullptr;
  QPushButton* m_restore = nullptr;
  bool m_showing = false;
};
