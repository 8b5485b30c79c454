// One per printable host: the host's preview settings, and the runs of its
// Print and Print Preview commands.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class CPrintHost;
class CPreviewFrame;

// The preview toolbar's captions, in the order the hosts set them.
enum PreviewCaption : int {
  kPreviewPrint,
  kPreviewNext,
  kPreviewPrev,
  kPreviewOnePage,
  kPreviewTwoPages,
  kPreviewZoomIn,
  kPreviewZoomOut,
  kPreviewClose,
  kPreviewCaptionCount
};
using PreviewCaptions = std::array<QString, kPreviewCaptionCount>;

class TZ418L1_EXPORT CPreviewHelper {
public:
  // Reads the eight captions from the translation object.
  CPreviewHelper();
  virtual ~CPreviewHelper();
  // A helper belongs to its host and its preview window; nothing copies one.
  CPreviewHelper(const CPreviewHelper&) = delete;
  CPreviewHelper& operator=(const CPreviewHelper&) = delete;

  // Prints through the host's steps; false when nothing was printed.
  bool Print(CPrintHost* host);
  // Hides the main window and the host and shows the preview frame in their
  // place; false (and both shown again) when the preview could not start.
  bool PrintPreview(CPrintHost* host);

  void SetPreviewTitle(const QString& title) { m_title = title; }
  const QString& GetPreviewTitle() const { return m_title; }
  void SetPreviewButtons(const QString& print, const QString& next, const QString& previous, const QString& onePage,
                         const QString& twoPages, const QString& zoomIn, const QString& zoomOut,
                         const QString& close);
  const PreviewCaptions& GetPreviewButtons() const { return m_captions; }

  void EndPreviewMode() { m_previewActive = false; }
  bool IsPreviewActive() const { return m_previewActive; }
  // The frame of the current preview; null when none shows.
  CPreviewFrame* GetPreviewFrame() const;

  void SetResourceID(UINT id) { m_resourceId = id; }
  UINT GetResourceID() const { return m_resourceId; }

  // A file name makes every print of this host a direct print into that PDF
  // file, without the print dialog; empty asks again.
  void SetPrintOutputFile(const QString& path) { m_outputFile = path; }
  const QString& GetPrintOutputFile() const { return m_outputFile; }

private:
  friend class CPreviewFrame;
  UINT m_resourceId = 0;
  bool m_previewActive = false;
  QString m_title;
  PreviewCaptions m_captions;
  QString m_outputFile;
  QPointer<QWidget> m_frame; // a CPreviewFrame
};
