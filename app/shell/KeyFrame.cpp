#include "app/shell/KeyFrame.h"

#include "keyboard/designer/KeyboardForm.h"
#include "app/gui/SplitWndSave.h"
#include "controls/widgets/ToolBar24.h"
#include "platform/prompt/UserPrompt.h"

TZ_IMPLEMENT_DYNCREATE(CKeyFrame, CChildTabWnd)

CKeyFrame::CKeyFrame() = default;

CKeyFrame::~CKeyFrame()
{
  if (m_wndSplitter)
    m_wndSplitter->RememberPosition();
}

int CKeyFrame::OnCreate(CCreateContext* context)
{
  if (CChildTabWnd::OnCreate(context) == -1)
    return -1;
  // The key-layout editor's buttons come with the editor; the bar is ready.
  m_wndToolBar = new CToolBar24(this);
  m_wndToolBar->setObjectName(QStringLiteral("KeyToolBar"));
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
  return 0;
}

BOOL CKeyFrame::OnCreateClient(CCreateContext* context)
{
  m_wndSplitter = new CSplitWndSave(Qt::Vertical, this);
  m_wndSplitter->setObjectName(QStringLiteral("KeySplitter"));
  m_wndSplitter->SetSettingsEntry("Editors Settings", "Keyboard Window");
  QWidget* layout = CreateView(context, m_wndSplitter);
  CCreateContext formContext = context ? *context : CCreateContext();
  formContext.m_pNewViewClass = TZ_RUNTIME_CLASS(CKeyboardForm);
  QWidget* form = CreateView(&formContext, m_wndSplitter);
  if (!layout || !form) {
    TzMessageBox("Error setting up splitter frames!", "Init Error!", TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  m_wndSplitter->addWidget(layout);
  m_wndSplitter->addWidget(form);
  if (auto* keyForm = qobject_cast<CKeyboardForm*>(form))
    connect(keyForm, &CKeyboardForm::versionTextChanged, this,
            [this](const QString& text) { SetVersionText(text.toStdString()); });
  m_wndSplitter->SetShares({1, 1}); // each half the frame's height
  m_wndSplitter->SetInitialState();
  setCentralWidget(m_wndSplitter);
  SetActiveView(layout);
  return TRUE;
}
