// The preview's windows: the frame that stands in for the main window while a
// preview shows, its toolbar and the page display.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QMainWindow>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QToolBar>

#include <memory>

class CDummyView;
class CPreviewHelper;
class CPrintHost;
class QAction;
class QPrinter;

// Command numbers of the preview toolbar; each button's objectName is
// "IDC_<number>".
inline constexpr int ID_PREVIEW_CLOSE = 0xE300;
inline constexpr int ID_PREVIEW_NUMPAGE = 0xE301;
inline constexpr int ID_PREVIEW_NEXT = 0xE302;
inline constexpr int ID_PREVIEW_PREV = 0xE303;
inline constexpr int ID_PREVIEW_PRINT = 0xE304;
inline constexpr int ID_PREVIEW_ZOOMIN = 0xE305;
inline constexpr int ID_PREVIEW_ZOOMOUT = 0xE306;

class TZ418L1_EXPORT CPreviewDialogBar : public QToolBar {
  Q_OBJECT
public:
  explicit CPreviewDialogBar(QWidget* parent);
  QAction* AddCommand(int id, const QString& text);
  QAction* Command(int id) const;
};

// The page display; it toggles between one and two pages.
class TZ418L1_EXPORT CMyPreviewView : public QPrintPreviewWidget {
  Q_OBJECT
public:
  CMyPreviewView(QPrinter* printer, QWidget* parent);
  void SetPageCaptions(const QString& onePage, const QString& twoPages);
  bool ShowsTwoPages() const { return m_twoPages; }
  void ToggleTwoPages();
  // The caption the one/two-pages button shows now: the other mode.
  QString NumPageCaption() const { return m_twoPages ? m_onePage : m_twoPagesText; }

private:
  QString m_onePage;
  QString m_twoPagesText;
  bool m_twoPages = false;
};

class TZ418L1_EXPORT CPreviewFrame : public QMainWindow {
  Q_OBJECT
public:
  CPreviewFrame(CPreviewHelper* helper, CPrintHost* host, QWidget* mainWindow, QWidget* hiddenHost);
  ~CPreviewFrame() override;

  // Builds the toolbar and the page display; false when it cannot.
  bool StartPreview();
  CMyPreviewView* PreviewView() const { return m_view; }
  CPreviewDialogBar* DialogBar() const { return m_bar; }
  CDummyView* DummyView() const { return m_dummy.get(); }
  // The helper and its host are going: the frame ends without them.
  void DetachHelper();

  // The preview's end: the saved windows come back and the host gets the
  // focus; the frame deletes itself.
  void OnEndPrintPreview();
  // True while object, or an object that owns it, is in its destructor.
  static bool IsBeingDestroyed(const QObject* object);

Q_SIGNALS:
  void PreviewEnded();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void OnPrintCommand();

  CPreviewHelper* m_helper;
  CPrintHost* m_host;
  QPointer<QWidget> m_mainWindow;
  QPointer<QWidget> m_hiddenHost;
  QPointer<QWidget> m_hostWidget;
  std::unique_ptr<CDummyView> m_dummy;
  std::unique_ptr<QPrinter> m_printer;
  CMyPreviewView* m_view = nullptr;
  CPreviewDialogBar* m_bar = nullptr;
  bool m_ended = false;
};
