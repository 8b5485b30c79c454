// A document template whose one document lives for the program's life and
// whose frame becomes a tab of the main frame.
#pragma once
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QPointer>

#include <memory>
#include <vector>

class CChildTabWnd;
class CDocument;
class CMDITabFrame;
class QWidget;

class CMultiTabDocTemplate : public CObject {
  TZ_DECLARE_DYNAMIC(CMultiTabDocTemplate)
public:
  CMultiTabDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
  ~CMultiTabDocTemplate() override;
  CMultiTabDocTemplate(const CMultiTabDocTemplate&) = delete;
  CMultiTabDocTemplate& operator=(const CMultiTabDocTemplate&) = delete;

  // Creates the template's single document (once); false when its class
  // makes no document.
  BOOL PreCreateDoc(bool create);
  // Creates the frame and its view as a tab of frame (the main tab frame when
  // null) and gives the views their first update. False when there is no
  // document, no tab frame, or the frame fails its creation.
  BOOL InitialUpdateFrame(CMDITabFrame* frame = nullptr);

  UINT GetResourceID() const { return m_nResourceId; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

  // The documents of the template (none or one).
  std::vector<CDocument*> GetDocuments() const;
  CDocument* GetDocument() const { return m_document.get(); }
  CChildTabWnd* GetFrame() const;

private:
  UINT m_nResourceId;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::unique_ptr<CDocument> m_document;
  QPointer<QWidget> m_frame; // owned by the tab frame once added
};
