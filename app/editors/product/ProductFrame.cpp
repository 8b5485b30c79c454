/*
 * Builds the two panes from one creation context and wires them through the product document
 * rather than to each other. The document gets a listener that passes its record hints to the
 * preview, and the preview works on the magnification held in the document. A pane that cannot be
 * created ends the setup before the central widget is set.
 */
#include "app/editors/product/ProductFrame.h"

#include "app/designers/label/FormatPreview.h"
#include "app/editors/product/ProductDoc.h"
#include "app/gui/SplitWndSave.h"
#include "platform/prompt/UserPrompt.h"

#include <QPointer>

TZ_IMPLEMENT_DYNCREATE(CProductFrame, CChildTabWnd)

CProductFrame::CProductFrame() = default;

CProductFrame::~CProductFrame()
{
  // The splitter is a child widget, so it still exists here; Qt deletes children only in the base
  // destructor.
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
  // The label preview of the current record, a view of the product document.
  CCreateContext previewContext = context ? *context : CCreateContext{};
  // Set on a copy, so the caller's context keeps its own view class.
  previewContext.m_pNewViewClass = TZ_RUNTIME_CLASS(CFormatPreview);
  auto* preview = dynamic_cast<CFormatPreview*>(CreateView(&previewContext, m_wndSplitter));
  if (!preview) {
    TzMessageBox("Error setting up splitter frames!", "Init Error!", TZ_MB_OK | TZ_MB_ICONSTOP);
    return FALSE;
  }
  preview->setObjectName(QStringLiteral("ProductPreviewPane"));
  if (auto* document = dynamic_cast<CProductDoc*>(previewContext.m_pCurrentDoc)) {
    preview->SetPreviewDocument([document]() -> int& { return document->m_nPreviewMagnification; });
    document->SetHintListener(
      [preview = QPointer<CFormatPreview>(preview)](const QWidget*, LPARAM hint, const CPLUItem* record) {
        // The document holds this listener, so the QPointer turns null if the pane is destroyed
        // first.
        if (preview)
          preview->OnLabelUpdate(nullptr, hint, LabelUpdate{nullptr, nullptr, record});
      });
  }
  m_preview = preview;
  // Insertion order decides which pane gets which share below.
  m_wndSplitter->addWidget(view);
  m_wndSplitter->addWidget(preview);
  // The view takes seven tenths of the width.
  m_wndSplitter->SetShares({7, 3});
  m_wndSplitter->SetInitialState();
  setCentralWidget(m_wndSplitter);
  SetActiveView(view);
  return TRUE;
}
