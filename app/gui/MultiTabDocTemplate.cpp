#include "app/gui/MultiTabDocTemplate.h"
#include "app/gui/ChildTabWnd.h"
#include "controls/docview/Document.h"
#include "app/gui/MDITabFrame.h"
#include "controls/docview/View.h"

TZ_IMPLEMENT_DYNAMIC(CMultiTabDocTemplate, CObject)

CMultiTabDocTemplate::CMultiTabDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
  : m_nResourceId(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CMultiTabDocTemplate::~CMultiTabDocTemplate()
{
  // The frame's views point at the document: they go first.
  delete m_frame.data();
}

BOOL CMultiTabDocTemplate::PreCreateDoc(bool create)
{
  if (m_document)
    return TRUE;
  if (!create || !m_pDocClass)
    return FALSE;
  std::unique_ptr<CObject> object = m_pDocClass->CreateObject();
  auto* document = dynamic_cast<CDocument*>(object.get());
  if (!document)
    return FALSE;
  object.release();
  m_document.reset(document);
  m_document->m_pDocTemplate = this;
  m_document->OnNewDocument();
  return TRUE;
}

BOOL CMultiTabDocTemplate::InitialUpdateFrame(CMDITabFrame* frame)
{
  if (!frame)
    frame = CMDITabFrame::GetMainTabFrame();
  if (!frame || !m_document || !m_pFrameClass)
    return FALSE;
  if (m_frame)
    return TRUE;
  std::unique_ptr<CObject> object = m_pFrameClass->CreateObject();
  auto* child = dynamic_cast<CChildTabWnd*>(object.get());
  if (!child)
    return FALSE;
  object.release();
  std::unique_ptr<CChildTabWnd> owned(child);
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = m_document.get();
  context.m_pNewDocTemplate = this;
  if (!owned->Create(&context))
    return FALSE;
  m_frame = owned.get();
  frame->AddTabFrame(owned.release(), QString::fromStdString(m_document->GetTitle()));
  for (QWidget* view : m_document->GetViews())
    if (auto* hook = dynamic_cast<CView*>(view))
      hook->OnInitialUpdate();
  return TRUE;
}

std::vector<CDocument*> CMultiTabDocTemplate::GetDocuments() const
{
  if (!m_document)
    return {};
  return {m_document.get()};
}

CChildTabWnd* CMultiTabDocTemplate::GetFrame() const { return qobject_cast<CChildTabWnd*>(m_frame.data()); }
