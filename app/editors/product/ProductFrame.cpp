#include "app/editors/product/ProductFrame.h"

#include "app/gui/SplitWndSave.h"
#include "platform/prompt/UserPrompt.h"

#include <QFrame>

TZ_IMPLEMENT_DYNCREATE(CProductFrame, CChildTabWnd)

CProductFrame::CProductFrame() = default;

CProductFrame::~CProductFrame()
{
  RememberSplitter();
}

void CProductFrame::RememberSplitter()
{
  if (m_wndSplitter)
    m_wndSplitter->RememberPosition();
}

BOOL CProductFrame::OnCreateClient(CCreateContext* context)
{
  m_wndSplitter = new CSplitWndSave(Qt::Horizontal, this);
  m_wndSplitter->setObjectName(QStringLiteral("ProductSplitter"));
  m_wndSplitter->SetSettingsEntry(kSettingsSection, kSplitterEntry);
  QWidget* view = CreateView(context, m_wndSplitter);
  if (!view) {
    TzMessageBox("Error setting up splitter frames!", "Init Error!", TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  // The label preview draws here once the label engine shows formats.
  auto* preview = new QFrame(m_wndSplitter);
  preview->setObjectName(QStringLiteral("ProductPreviewPane"));
  preview->setFrameShape(QFrame::StyledPanel);
  m_preview = preview;
  m_wndSplitter->addWidget(view);
  m_wndSplitter->addWidget(preview);
  // The view takes seven tenths of the width.
  m_wndSplitter->setSizes({7, 3});
  m_wndSplitter->SetInitialState();
  setCentralWidget(m_wndSplitter);
  SetActiveView(view);
  return TRUE;
}
