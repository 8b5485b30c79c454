#include "app/gui/MDITabFrame.h"
#include "app/gui/ChildTabWnd.h"

#include <QPointer>
#include <QTabWidget>

TZ_IMPLEMENT_DYNAMIC(CMDITabFrame, CObject)

namespace {
QPointer<CMDITabFrame>& MainTabFrame()
{
  static QPointer<CMDITabFrame> frame;
  return frame;
}
} // namespace

CMDITabFrame::CMDITabFrame() { MainTabFrame() = this; }

CMDITabFrame::~CMDITabFrame()
{
  // Tabs are deleted with the window; they must not call back while it dies.
  if (m_tabs)
    m_tabs->disconnect(this);
}

bool CMDITabFrame::InitTabs(bool create)
{
  if (!create)
    return false;
  if (m_tabs)
    return true;
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("EditorTabs"));
  m_tabs->setDocumentMode(true);
  m_tabs->setTabPosition(QTabWidget::South);
  setCentralWidget(m_tabs);
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
  return true;
}

bool CMDITabFrame::SelectTab(int index)
{
  if (!m_tabs || index < 0 || index >= m_tabs->count())
    return false;
  m_tabs->setCurrentIndex(index);
  return true;
}

int CMDITabFrame::GetActiveTab() const { return m_tabs ? m_tabs->currentIndex() : -1; }

int CMDITabFrame::GetTabCount() const { return m_tabs ? m_tabs->count() : 0; }

CChildTabWnd* CMDITabFrame::GetTabFrame(int index) const
{
  return m_tabs ? qobject_cast<CChildTabWnd*>(m_tabs->widget(index)) : nullptr;
}

void CMDITabFrame::AddTabFrame(CChildTabWnd* frame, const QString& title)
{
  if (!m_tabs)
    InitTabs(true);
  m_tabs->addTab(frame, title);
}

CMDITabFrame* CMDITabFrame::GetMainTabFrame() { return MainTabFrame().data(); }

void CMDITabFrame::OnTabChanged(int index)
{
  if (CChildTabWnd* old = GetTabFrame(m_lastTab); old && m_lastTab != index)
    old->OnUpdateFrameMenu(false);
  m_lastTab = index;
  if (CChildTabWnd* current = GetTabFrame(index))
    current->OnUpdateFrameMenu(true);
}

void CMDITabFrame::UpdateFrameMenu(UINT) {}
