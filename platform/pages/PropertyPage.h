// The framework's property page: one tab of a CPropertySheet. A page gets
// OnInitDialog once, when it first becomes the active page of a created
// sheet; OnKillActive checks its fields before another page (or OK) may take
// over; OnOK and OnCancel run when the sheet's button is pressed. Pages are
// owned by whoever made them, never by the sheet.
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QString>
#include <QWidget>

class CDataExchange;
class CPropertySheet;

class TZ418L1_EXPORT CPropertyPage : public QWidget, public CObject {
  Q_OBJECT
  TZ_DECLARE_DYNAMIC(CPropertyPage)
public:
  // templateId and captionId: the page's dialog and caption numbers.
  explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0, QWidget* parent = nullptr);
  ~CPropertyPage() override;

  UINT GetTemplateId() const { return m_templateId; }
  UINT GetCaptionId() const { return m_captionId; }
  // The text of the page's tab.
  void SetCaption(const QString& caption) { m_caption = caption; }
  QString GetCaption() const { return m_caption; }

  // Runs OnInitDialog the first time; later calls do nothing.
  void InitDialog();
  bool IsInitialized() const { return m_initialized; }

  // Runs DoDataExchange: TRUE takes the fields into the members (FALSE when
  // a check failed), FALSE puts the members into the fields.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // The sheet the page is on; null when it is on none.
  CPropertySheet* GetSheet() const { return m_sheet; }

  // Loads the fields from the members.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX);
  // FALSE keeps the page active.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual void OnOK();
  virtual void OnCancel();
  // A question to the pages of a sheet; a page that answers nonzero ends it.
  virtual LRESULT OnQuerySiblings(WPARAM wParam, LPARAM lParam);

private:
  friend class CPropertySheet;

  UINT m_templateId;
  UINT m_captionId;
  QString m_caption;
  bool m_initialized = false;
  CPropertySheet* m_sheet = nullptr;
};
