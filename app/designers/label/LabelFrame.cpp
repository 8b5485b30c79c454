#include "app/designers/label/LabelFrame.h"

#include "app/designers/label/FormatPreview.h"
#include "app/designers/label/LabelInput.h"
#include "app/designers/label/LabelView.h"
#include "app/gui/SplitWndSave.h"
#include "platform/prompt/UserPrompt.h"

TZ_IMPLEMENT_DYNCREATE(CLabelFrame, CChildTabWnd)

namespace {

QWidget* CreateLabelPane(CCreateContext* context, const CRuntimeClass* paneClass, QWidget* parent)
{
  CCreateContext pane = *context;
  pane.m_pNewViewClass = paneClass;
  return CChildTabWnd::CreateView(&pane, parent);
}

} // namespace

CLabelFrame::CLabelFrame() = default;

CLabelFrame::~CLabelFrame()
{
  PreCloseFrame();
}

void CLabelFrame::PreCloseFrame()
{
  if (m_wndSplitter)
    m_wndSplitter->RememberPosition();
}

QWidget* CLabelFrame::Pane(int column) const
{
  return m_wndSplitter ? m_wndSplitter->widget(column) : nullptr;
}

void CLabelFrame::ConnectPanes(QWidget* viewPane, QWidget* formPane)
{
  auto* view = dynamic_cast<CLabelView*>(viewPane);
  auto* form = dynamic_cast<CLabelInput*>(formPane);
  if (!view || !form)
    return;
  // The view saves with the form's data and draws the usage the form picks.
  view->SetTakeFormData([form] { return form->TakeData(); });
  view->SetChooseFieldUsage([form](int usage, const QString& text) { form->ChooseFieldUsage(text, usage); });
  view->SetFileManager([form](UINT id) {
    if (id == CLabelInput::ID_FILE_OPEN)
      form->Load();
    else
      form->SaveTo();
  });
  form->SetPrintPreview([view] { view->OnFilePrintPreview(); });
}

BOOL CLabelFrame::OnCreateClient(CCreateContext* context)
{
  if (!context)
    return FALSE;
  m_wndSplitter = new CSplitWndSave(Qt::Horizontal, this);
  m_wndSplitter->setObjectName(QStringLiteral("LabelSplitter"));
  m_wndSplitter->SetSettingsEntry(kSettingsSection, kSplitterEntry);
  QWidget* view = CreateView(context, m_wndSplitter);
  QWidget* form = view ? CreateLabelPane(context, TZ_RUNTIME_CLASS(CLabelInput), m_wndSplitter) : nullptr;
  QWidget* preview = form ? CreateLabelPane(context, TZ_RUNTIME_CLASS(CFormatPreview), m_wndSplitter) : nullptr;
  if (!view || !form || !preview) {
    TzMessageBox("Error setting up splitter frames!", "Init Error!", TZ_MB_OK | TZ_MB_ICONSTOP);
    delete m_wndSplitter;
    m_wndSplitter = nullptr;
    return FALSE;
  }
  preview->setObjectName(QStringLiteral("LabelPreviewPane"));
  for (QWidget* pane : {view, form, preview})
    m_wndSplitter->addWidget(pane);
  view->resize(kViewWidth, kPaneHeight);
  form->resize(kFormWidth, kPaneHeight);
  preview->resize(kPreviewWidth, kPaneHeight);
  m_wndSplitter->setSizes({kViewWidth, kFormWidth, kPreviewWidth});
  m_wndSplitter->SetInitialState();
  ConnectPanes(view, form);
  setCentralWidget(m_wndSplitter);
  SetActiveView(view);
  return TRUE;
}
