// The document of an editor tab: the data one template keeps, its title and
// its modified mark. Editors derive from it and add their data.
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "tz418L1_export.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class CMultiTabDocTemplate;

class TZ418L1_EXPORT CDocument : public CObject {
  TZ_DECLARE_DYNAMIC(CDocument)
public:
  CDocument();
  ~CDocument() override;

  virtual BOOL IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified ? TRUE : FALSE; }

  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title) { m_strTitle = title; }

  CMultiTabDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // The views that show this document and still exist, in the order added.
  std::vector<QWidget*> GetViews() const;
  void AddView(QWidget* view);
  void RemoveView(QWidget* view);

  // A new, empty document: the template calls it once when it creates it.
  virtual BOOL OnNewDocument();

private:
  friend class CMultiTabDocTemplate;
  BOOL m_bModified = FALSE;
  std::string m_strTitle;
  CMultiTabDocTemplate* m_pDocTemplate = nullptr;
  std::vector<QPointer<QWidget>> m_views;
};
