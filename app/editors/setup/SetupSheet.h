// The set-up sheet of the support tool: the PC-side settings the editors and
// converters read. Its pages, in order, are a table; the backup page belongs
// to the road and is the caller's.
//
// The caller makes the sheet, runs it with DoModal and, after TZ_IDOK, asks
// SetupChanged. The pages go with the sheet: those that write when they go
// (the new-PLU template, the backup page's owner) do so after OK and Cancel
// alike.
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/pages/ModalPropertySheet.h"

#include <memory>
#include <span>
#include <vector>

class CEditOptPage;
class CPropertyPage;

class CSetupSheet : public CModalPropertySheet {
  Q_OBJECT
public:

  // A page: how it is made; null for the caller's backup page.
  struct PageRow {
    const char* name;
    std::unique_ptr<CPropertyPage> (*make)();
  };
  static std::span<const PageRow> PageRows();

  // Takes the editor generation's limits, then builds the pages (they read
  // their settings now). backupPage stays the caller's.
  explicit CSetupSheet(CPropertyPage* backupPage, QWidget* parent = nullptr);
  ~CSetupSheet() override;

  // After OK: the generation's limits differ from those before the sheet, or
  // the editor options page stored another character set.
  bool SetupChanged() const;

  CEditOptPage* GetEditOptPage() const;
  // The sheet's first page of type T; null when there is none.
  template <class T>
  T* FindPage() const
  {
    for (int i = 0; i < GetPageCount(); ++i)
      if (auto* page = qobject_cast<T*>(GetPage(i)))
        return page;
    return nullptr;
  }

protected:
  void showEvent(QShowEvent* event) override;

private:

  EDIT_LIMITS m_limitsBefore{};
  std::vector<std::unique_ptr<CPropertyPage>> m_pages;
  bool m_shown = false;
};
