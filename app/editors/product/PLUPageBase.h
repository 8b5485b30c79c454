// The base of every PLU page but the list: it finds the product view that
// hosts it and the view's document when its dialog is first initialised, and
// keeps the page contract the view relies on. Entering the page loads the
// current record into it; leaving it checks the controls (a failed check
// keeps the user on the page and the record as it was) and writes the record
// back through the view, but only into the record the page loaded: a page
// hidden for the record the list has just made current holds the one before.
#pragma once
#include "app/pages/ManagedPropertyPage.h"

class CPLUItem;
class CProductDoc;
class CProductFormView;

class CPLUPageBase : public CManagedPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CPLUPageBase)
public:
  explicit CPLUPageBase(UINT templateId = static_cast<UINT>(-1), UINT captionId = 0, QWidget* parent = nullptr);
  ~CPLUPageBase() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  CProductFormView* GetView() const { return m_pView; }
  CProductDoc* GetDocument() const { return m_pDocument; }

protected:
  // The record the page edits; null when the document has none.
  CPLUItem* CurrentRecord() const;
  // The current record when it is the one the controls were loaded from.
  CPLUItem* LoadedRecord() const;
  // Loads record into the controls (LoadRecord) and remembers it.
  void LoadPage(const CPLUItem& record);
  // The page's slice of record into its controls, and back. Nothing here.
  virtual void LoadRecord(const CPLUItem& record);
  virtual void StoreRecord(CPLUItem& record);
  // An edit of the page's controls changed the record they were loaded from.
  void MarkRecordChanged();

private:
  CProductFormView* m_pView = nullptr;
  CProductDoc* m_pDocument = nullptr;
  // Key of the record the controls hold; 0 (no product) before a load.
  ULONGLONG m_loadedKey = 0;
};
