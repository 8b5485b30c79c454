/*
 * Shows a print preview in a window that stands in for the main one. StartPreview builds the
 * display and toolbar, and from then on each paint request of the display runs the host's print
 * steps through CDummyView. Closing the window and the helper's destruction both lead to
 * OnEndPrintPreview, which brings the saved windows back once. The helper and host are plain
 * pointers, so DetachHelper must run before either goes; the windows are guarded pointers and may
 * vanish on their own.
 */
#include "controls/print/PreviewWindow.h"

#include "controls/print/DummyView.h"
#include "controls/print/PreviewHelper.h"
#include "controls/print/PrintHost.h"
#include "controls/print/PrintMainWindow.h"
#include "platform/ddx/DataExchange.h"

#include <QAction>
#include <QCloseEvent>
#include <QPrinter>
#include <QTimer>

CPreviewDialogBar::CPreviewDialogBar(QWidget* parent) : QToolBar(parent)
{
  setObjectName(DialogControlName(0xE802));
  setMovable(false);
}

QAction* CPreviewDialogBar::AddCommand(int id, const QString& text)
{
  QAction* action = addAction(text);
  action->setObjectName(DialogControlName(id));
  action->setData(id);
  return action;
}

// Finds the action by the number AddCommand stored in its data; null when no action carries it.
QAction* CPreviewDialogBar::Command(int id) const
{
  for (QAction* action : actions())
    if (action->data().toInt() == id)
      return action;
  return nullptr;
}

CMyPreviewView::CMyPreviewView(QPrinter* printer, QWidget* parent) : QPrintPreviewWidget(printer, parent)
{
  setObjectName(DialogControlName(0xE900));
}

void CMyPreviewView::SetPageCaptions(const QString& onePage, const QString& twoPages)
{
  m_onePage = onePage;
  m_twoPagesText = twoPages;
}

void CMyPreviewView::ToggleTwoPages()
{
  m_twoPages = !m_twoPages;
  setViewMode(m_twoPages ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
}

CPreviewFrame::CPreviewFrame(CPreviewHelper* helper, CPrintHost* host, QWidget* mainWindow, QWidget* hiddenHost)
    : m_helper(helper), m_host(host), m_mainWindow(mainWindow), m_hiddenHost(hiddenHost),
      m_dummy(std::make_unique<CDummyView>()), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
  // Closing also deletes the frame, so its users hold it through a guarded pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  m_dummy->SetPointer(host);
  if (host)
    m_hostWidget = host->HostWidget();
}

void CPreviewFrame::DetachHelper()
{
  m_helper = nullptr;
  m_host = nullptr;
  m_dummy->SetPointer(nullptr);
  // The host's own widget goes with the host and must not be shown again; another hidden widget is
  // kept and still comes back.
  if (m_hiddenHost == m_hostWidget)
    m_hiddenHost = nullptr;
  m_hostWidget = nullptr;
}

// Left to the base class, the view would be deleted as a child only after the members, and
// m_printer with them, are gone.
CPreviewFrame::~CPreviewFrame()
{
  // The view draws through the printer: it goes first.
  delete m_view;
  m_view = nullptr;
}

bool CPreviewFrame::StartPreview()
{
  // The view's host is also null when SetPointer did not know its kind.
  if (!m_helper || !m_dummy->GetHost())
    return false;
  const PreviewCaptions& captions = m_helper->GetPreviewButtons();
  m_printer->setDocName(m_dummy->DocumentName());

  m_view = new CMyPreviewView(m_printer.get(), this);
  m_view->SetPageCaptions(captions[kPreviewOnePage], captions[kPreviewTwoPages]);
  // Connected before updatePreview below, which already asks for the pages.
  connect(m_view, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { m_dummy->PrintPreviewPages(printer); });

  m_bar = new CPreviewDialogBar(this);
  addToolBar(Qt::TopToolBarArea, m_bar);
  connect(m_bar->AddCommand(ID_PREVIEW_PRINT, captions[kPreviewPrint]), &QAction::triggered, this,
          &CPreviewFrame::OnPrintCommand);
  // QPrintPreviewWidget ignores a page outside its range, so neither this button nor the previous
  // one checks for the ends.
  connect(m_bar->AddCommand(ID_PREVIEW_NEXT, captions[kPreviewNext]), &QAction::triggered, this,
          [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
  connect(m_bar->AddCommand(ID_PREVIEW_PREV, captions[kPreviewPrev]), &QAction::triggered, this,
          [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
  // Needs the captions set above; the display starts with one page, so the button first offers
  // two.
  QAction* numPage = m_bar->AddCommand(ID_PREVIEW_NUMPAGE, m_view->NumPageCaption());
  connect(numPage, &QAction::triggered, this, [this, numPage] {
    m_view->ToggleTwoPages();
    numPage->setText(m_view->NumPageCaption());
  });
  connect(m_bar->AddCommand(ID_PREVIEW_ZOOMIN, captions[kPreviewZoomIn]), &QAction::triggered, m_view,
          [this] { m_view->zoomIn(); });
  connect(m_bar->AddCommand(ID_PREVIEW_ZOOMOUT, captions[kPreviewZoomOut]), &QAction::triggered, m_view,
          [this] { m_view->zoomOut(); });
  connect(m_bar->AddCommand(ID_PREVIEW_CLOSE, captions[kPreviewClose]), &QAction::triggered, this,
          &QWidget::close);

  setCentralWidget(m_view);
  m_view->updatePreview();
  return true;
}

void CPreviewFrame::OnPrintCommand()
{
  // The host's own Print command, with its print dialog; the preview ends.
  CPrintHost* host = m_host;
  // Closing first puts the main window back in place, so the print that follows disables that
  // window and not this frame. The host is copied beforehand because the frame is on its way out
  // after this.
  close();
  if (host)
    host->OnFilePrint();
}

void CPreviewFrame::closeEvent(QCloseEvent* event)
{
  // The saved windows are shown while this one is still open; otherwise the last visible window
  // could close, on which Qt quits the program by default.
  OnEndPrintPreview();
  QMainWindow::closeEvent(event);
}

void CPreviewFrame::OnEndPrintPreview()
{
  if (m_ended)
    return;
  // Set before anything is shown, so a nested call returns at once, as does the helper's
  // destructor when it finds a closed frame not yet deleted.
  m_ended = true;
  // The program closing takes the host and so the preview with it: a window
  // in its destructor is left alone (its guard is cleared only after that).
  QWidget* mainWindow = IsBeingDestroyed(m_mainWindow) ? nullptr : m_mainWindow.data();
  QWidget* hiddenHost = IsBeingDestroyed(m_hiddenHost) ? nullptr : m_hiddenHost.data();
  // Puts the main window back only if this frame is still the registered one; a later registration
  // stays.
  if (GetPrintMainWindow() == this)
    SetPrintMainWindow(mainWindow);
  if (mainWindow)
    mainWindow->show();
  if (hiddenHost)
    hiddenHost->show();
  if (m_helper)
    m_helper->EndPreviewMode();
  // Comes after the windows are shown, as a widget in a hidden window cannot take the focus yet.
  if (m_hostWidget && !IsBeingDestroyed(m_hostWidget))
    m_hostWidget->setFocus();
  Q_EMIT PreviewEnded();
}

// Walks from the object up through its owners. If a window is deleting a panel, a button on that
// panel gives true at the window, the third step. The window's other children give true as well,
// even before their own turn; null gives false.
bool CPreviewFrame::IsBeingDestroyed(const QObject* object)
{
  // An object deleting its children has emptied the place of the one going
  // in its list; that runs in its destructor, or in one of its owners'.
  for (; object; object = object->parent())
    if (object->children().contains(nullptr))
      return true;
  return false;
}
