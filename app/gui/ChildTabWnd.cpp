#include "app/gui/ChildTabWnd.h"
#include "controls/docview/Document.h"
#include "app/gui/MDITabFrame.h"
#include "app/gui/MultiTabDocTemplate.h"
#include "controls/docview/View.h"

#include <QLabel>
#include <QStatusBar>

TZ_IMPLEMENT_DYNAMIC(CChildTabWnd, CObject)

CChildTabWnd::CChildTabWnd() : QMainWindow(nullptr, Qt::Widget) {}

CChildTabWnd::~CChildTabWnd() = default;

BOOL CChildTabWnd::Create(CCreateContext* context)
{
  if (context) {
    m_pTemplate = context->m_pNewDocTemplate;
    m_pDocument = context->m_pCurrentDoc;
  }
  if (OnCreate(context) == -1)
    return FALSE;
  return OnCreateClient(context);
}

UINT CChildTabWnd::GetTemplateID() const { return m_pTemplate ? m_pTemplate->GetResourceID() : 0; }

int CChildTabWnd::OnCreate(CCreateContext*)
{
  m_statusPane = new QLabel(this);
  m_statusPane->setObjectName(QStringLiteral("StatusText"));
  m_versionPane = new QLabel(this);
  m_versionPane->setObjectName(QStringLiteral("VersionText"));
  statusBar()->addWidget(m_statusPane, 1);
  statusBar()->addPermanentWidget(m_versionPane);
  statusBar()->setSizeGripEnabled(false);
  return 0;
}

BOOL CChildTabWnd::OnCreateClient(CCreateContext* context)
{
  QWidget* view = CreateView(context, this);
  if (!view)
    return FALSE;
  setCentralWidget(view);
  m_activeView = view;
  return TRUE;
}

QWidget* CChildTabWnd::CreateView(CCreateContext* context, QWidget* parent)
{
  if (!context || !context->m_pNewViewClass)
    return nullptr;
  std::unique_ptr<CObject> object = context->m_pNewViewClass->CreateObject();
  auto* widget = dynamic_cast<QWidget*>(object.get());
  if (!widget)
    return nullptr;
  object.release(); // the widget's parent owns it from here
  widget->setParent(parent);
  if (auto* view = dynamic_cast<CView*>(widget))
    view->m_pDocument = context->m_pCurrentDoc;
  if (context->m_pCurrentDoc)
    context->m_pCurrentDoc->AddView(widget);
  return widget;
}

void CChildTabWnd::SetStatusText(const std::string& text)
{
  if (m_statusPane)
    m_statusPane->setText(QString::fromStdString(text));
}

void CChildTabWnd::SetVersionText(const std::string& text)
{
  if (m_versionPane)
    m_versionPane->setText(QString::fromStdString(text));
}

QString CChildTabWnd::GetStatusText() const { return m_statusPane ? m_statusPane->text() : QString(); }

QString CChildTabWnd::GetVersionText() const { return m_versionPane ? m_versionPane->text() : QString(); }

void CChildTabWnd::OnUpdateFrameMenu(bool active)
{
  // The main window's menu is the one of the active tab's template.
  if (active)
    if (CMDITabFrame* frame = CMDITabFrame::GetMainTabFrame())
      frame->UpdateFrameMenu(GetTemplateID());
}
