#include "controls/print/PreviewHelper.h"

#include "controls/print/DummyView.h"
#include "controls/print/PreviewWindow.h"
#include "controls/print/PrintHost.h"
#include "controls/print/PrintMainWindow.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"

#include <QWidget>

namespace {

struct CaptionText {
  const char* key;
  UINT defaultId;
};

constexpr std::array<CaptionText, kPreviewCaptionCount> kCaptionTexts = {{
    {"previewPrint", 8800},
    {"previewNext", 8801},
    {"previewPrev", 8802},
    {"previewOnepage", 8803},
    {"previewTwopage", 8804},
    {"previewZoomin", 8805},
    {"previewZoomout", 8806},
    {"previewClose", 8807},
}};

constexpr int kPreviewCategory = 28;

// The window framework's own message for a preview that cannot start.
constexpr const char* kPreviewFailedText = "The print preview could not be started.";

} // namespace

CPreviewHelper::CPreviewHelper() : m_title(QStringLiteral("Print preview"))
{
  for (int i = 0; i < kPreviewCaptionCount; ++i)
    m_captions[i] = QString::fromStdString(
        GetLangString(kPreviewCategory, kCaptionTexts[i].key, kCaptionTexts[i].defaultId));
}

CPreviewHelper::~CPreviewHelper()
{
  // The frame must not call back into a helper that is gone.
  if (CPreviewFrame* frame = GetPreviewFrame()) {
    frame->DetachHelper();
    frame->OnEndPrintPreview();
    delete frame;
  }
}

CPreviewFrame* CPreviewHelper::GetPreviewFrame() const { return static_cast<CPreviewFrame*>(m_frame.data()); }

void CPreviewHelper::SetPreviewButtons(const QString& print, const QString& next, const QString& previous,
                                       const QString& onePage, const QString& twoPages, const QString& zoomIn,
                                       const QString& zoomOut, const QString& close)
{
  m_captions = {print, next, previous, onePage, twoPages, zoomIn, zoomOut, close};
}

bool CPreviewHelper::Print(CPrintHost* host)
{
  CDummyView view;
  view.SetPointer(host);
  return view.OnDoFilePrint();
}

bool CPreviewHelper::PrintPreview(CPrintHost* host)
{
  if (!host || m_frame)
    return false;
  QWidget* mainWindow = GetPrintMainWindow();
  QWidget* hidden = host->PreviewHiddenWidget();
  // The preview takes the place of the main window, or else of the window
  // the command came from, so it never opens as a small window of its own.
  QWidget* origin = host->HostWidget() ? host->HostWidget()->window() : nullptr;
  const QRect placement = mainWindow ? mainWindow->geometry() : origin ? origin->geometry() : QRect();
  if (mainWindow)
    mainWindow->hide();
  if (hidden)
    hidden->hide();

  m_previewActive = true;
  auto* frame = new CPreviewFrame(this, host, mainWindow, hidden);
  m_frame = frame;
  if (!frame->StartPreview()) {
    // Nothing half-made stays: both windows come back.
    frame->DetachHelper();
    delete frame;
    m_previewActive = false;
    if (mainWindow)
      mainWindow->show();
    if (hidden)
      hidden->show();
    TzMessageBox(kPreviewFailedText, TZ_MB_OK | TZ_MB_ICONSTOP);
    return false;
  }
  SetPrintMainWindow(frame);
  frame->setWindowTitle(m_title);
  if (placement.isValid())
    frame->setGeometry(placement);
  frame->show();
  return true;
}
