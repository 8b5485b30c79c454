#include "app/pages/PageManager.h"

#include "app/pages/PageContract.h"
#include "app/pages/PageSpinCtrl.h"
#include "platform/messages/AppMessages.h"
#include "controls/print/PrefsStatic.h"
#include "controls/widgets/OutlookCtrl.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/pages/PropertyPage.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

TZ_IMPLEMENT_DYNAMIC(CPageManager, CObject)

namespace {

constexpr UINT kWmCommand = 0x0111;
constexpr UINT kWmNotify = 0x004E;
constexpr int kBarWidth = 120;
constexpr int kGap = 4;
constexpr int kHeaderHeight = 24;
constexpr int kSubHeaderHeight = 20;
constexpr int kButtonRowHeight = 28;
// The form's smallest size; the view scrolls below it.
constexpr int kFormWidth = 640;
constexpr int kFormHeight = 440;

QString FromUtf8(const std::string& text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsAncestorOrSelf(const QObject* ancestor, const QObject* object)
{
  for (const QObject* o = object; o; o = o->parent())
    if (o == ancestor)
      return true;
  return false;
}

} // namespace

CPageManager::CPageManager(QWidget* parent) : CPrintFormView(parent)
{
  m_form = new QWidget;
  m_form->setObjectName(QStringLiteral("pageManagerForm"));
  m_form->setMinimumSize(kFormWidth, kFormHeight);
  setWidget(m_form);
  setWidgetResizable(true);

  // The bar reports to this view: it takes the view as its owner, then sits
  // on the form.
  m_wndBar = new COutlookCtrl(m_form);
  m_wndBar->Create(0, QRect(), this, IDC_PAGE_BAR);
  m_wndBar->setParent(m_form);
  m_wndBar->show();

  m_wndHeader = new CPrefsStatic(m_form);
  m_wndHeader->setObjectName(DialogControlName(IDC_PAGE_HEADER));
  m_wndSubHeader = new CPrefsStatic(m_form);
  m_wndSubHeader->setObjectName(DialogControlName(IDC_PAGE_SUBHEADER));
  m_wndPageFrame = new QFrame(m_form);
  m_wndPageFrame->setObjectName(DialogControlName(IDC_PAGE_FRAME));
  m_wndPageFrame->setFrameShape(QFrame::StyledPanel);
  m_wndSpin = new CPageSpinCtrl(m_form);
  m_wndSpin->setObjectName(DialogControlName(IDC_PAGE_SPIN));
  m_btnSaveTo = new QPushButton(m_form);
  m_btnSaveTo->setObjectName(DialogControlName(IDC_SAVE_TO));
  m_btnLoadFrom = new QPushButton(m_form);
  m_btnLoadFrom->setObjectName(DialogControlName(IDC_LOAD_FROM));
  connect(m_btnSaveTo, &QPushButton::clicked, this, [this] { OnCommand(IDC_SAVE_TO, m_btnSaveTo); });
  connect(m_btnLoadFrom, &QPushButton::clicked, this, [this] { OnCommand(IDC_LOAD_FROM, m_btnLoadFrom); });

  LayoutControls();
  // Every key press inside the view comes here first (Escape from any control).
  qApp->installEventFilter(this);
}

CPageManager::~CPageManager()
{
  qApp->removeEventFilter(this);
  // Pages are the view's whether or not they ever got a window.
  m_pActivePage = nullptr;
  for (auto& info : m_pages) {
    delete info->pPage;
    info->pPage = nullptr;
  }
}

void CPageManager::LayoutControls()
{
  const int width = std::max(m_form->width(), kFormWidth);
  const int height = std::max(m_form->height(), kFormHeight);
  m_wndBar->setGeometry(0, 0, kBarWidth, height);
  const int left = kBarWidth + kGap;
  const int right = width - kGap;
  m_wndHeader->setGeometry(left, kGap, right - left, kHeaderHeight);
  m_wndSubHeader->setGeometry(left, kGap + kHeaderHeight, right - left, kSubHeaderHeight);
  const int frameTop = kGap + kHeaderHeight + kSubHeaderHeight + kGap;
  const int frameBottom = height - kButtonRowHeight - 2 * kGap;
  m_wndPageFrame->setGeometry(left, frameTop, right - left, frameBottom - frameTop);
  const int rowTop = frameBottom + kGap;
  m_wndSpin->setGeometry(left, rowTop, 20, kButtonRowHeight);
  m_btnSaveTo->setGeometry(right - 2 * 100 - kGap, rowTop, 100, kButtonRowHeight);
  m_btnLoadFrom->setGeometry(right - 100, rowTop, 100, kButtonRowHeight);

  m_rcPage = m_wndPageFrame->geometry().adjusted(2, 2, -2, -2);
  for (const auto& info : m_pages)
    if (info->bCreated)
      if (QWidget* window = info->Window())
        window->setGeometry(m_rcPage);
}

void CPageManager::resizeEvent(QResizeEvent* event)
{
  CPrintFormView::resizeEvent(event);
  LayoutControls();
}

QRect CPageManager::GetPageRect() const
{
  return m_rcPage;
}

void CPageManager::OnInitialUpdate()
{
  m_btnSaveTo->setText(FromUtf8(GetLangString(13, "saveTo", 7344)));
  m_btnLoadFrom->setText(FromUtf8(GetLangString(13, "loadFrom", 7343)));
  LayoutControls();
  setWindowTitle(FromUtf8(m_strTitle));
  for (CPrefsStatic* title : {m_wndHeader, m_wndSubHeader}) {
    title->m_fontHeight = 14;
    title->m_fontWeight = 600;
    title->update();
  }
  m_wndSubHeader->SetTitleText(QString());
}

CObject* CPageManager::AddPage(const CRuntimeClass* pageClass, const std::string& caption, UINT id, int folder,
                               int image)
{
  if (!pageClass)
    return nullptr;
  std::unique_ptr<CObject> object = pageClass->CreateObject();
  QWidget* window = dynamic_cast<QWidget*>(object.get());
  if (!window)
    return nullptr;
  window->hide();

  auto info = std::make_unique<CPageInfo>();
  info->pPage = object.release();
  const CPageContract* contract = info->Contract();
  const bool dialog = contract ? !contract->IsViewPage() : info->pPage->IsKindOf(TZ_RUNTIME_CLASS(CPropertyPage));
  info->bIsView = dialog ? FALSE : TRUE;
  info->nID = id;
  info->strCaption = caption;
  info->nFolder = folder;
  info->nItem = m_wndBar->GetItemCount(folder);
  info->nImage = image;
  // Item data is the record's place in m_pages plus one (0: no page).
  const DWORD data = static_cast<DWORD>(m_pages.size() + 1);
  void* item = m_wndBar->InsertItem(folder, info->nItem, caption.c_str(), image, data);
  m_mapPageItems[info->pPage] = item;
  CObject* page = info->pPage;
  m_pages.push_back(std::move(info));
  return page;
}

CPageInfo* CPageManager::RecordOf(int folder, int item) const
{
  if (folder < 0 || folder >= m_wndBar->GetFolderCount() || item < 0 || item >= m_wndBar->GetItemCount(folder))
    return nullptr;
  const DWORD data = m_wndBar->GetItemData(folder, item);
  if (data == 0 || data > m_pages.size())
    return nullptr;
  return m_pages[data - 1].get();
}

CPageInfo* CPageManager::FindPageInfo(const CObject* page) const
{
  for (const auto& info : m_pages)
    if (info->pPage == page)
      return info.get();
  return nullptr;
}

void* CPageManager::GetPageItem(const CObject* page) const
{
  const auto it = m_mapPageItems.find(page);
  return it == m_mapPageItems.end() ? nullptr : it->second;
}

void CPageManager::CreateAndPlacePage(CPageInfo* info)
{
  if (!info || info->bCreated)
    return;
  QWidget* window = info->Window();
  if (!window)
    return;
  if (info->bIsView) {
    CreatePageView(window, nullptr);
    if (auto* frame = qobject_cast<QFrame*>(window))
      frame->setFrameShape(QFrame::NoFrame);
  } else {
    // A dialog page becomes a plain child without a caption.
    window->setParent(m_form, Qt::Widget);
    window->hide();
  }
  window->setObjectName(DialogControlName(static_cast<int>(info->nID)));
  window->setGeometry(m_rcPage);
  info->bCreated = true;
  info->CallPageCreated();
}

BOOL CPageManager::CreatePageView(QWidget* page, const CPageCreateContext* context)
{
  if (!page)
    return FALSE;
  (void)context;
  page->setParent(m_form, Qt::Widget);
  page->setObjectName(DialogControlName(0));
  page->show();
  return TRUE;
}

void CPageManager::ShowPage(CPageInfo* info, bool show)
{
  m_wndHeader->SetTitleText(QString());
  if (!info || !info->pPage)
    return;
  CreateAndPlacePage(info);
  QWidget* window = info->Window();
  if (!window)
    return;
  if (show) {
    window->setGeometry(m_rcPage);
    window->show();
    window->raise();
    m_pActivePage = window;
    m_wndHeader->SetTitleText(FromUtf8(info->strCaption));
  } else {
    window->hide();
  }
}

void CPageManager::RefocusLater()
{
  QWidget* focus = QApplication::focusWidget();
  if (focus)
    PostAppMessage(this, WM_PAGE_REFOCUS, reinterpret_cast<WPARAM>(focus), 0);
}

LRESULT CPageManager::OnBarNotify(WPARAM code, LPARAM lParam)
{
  if (code != COutlookModel::NM_OB_ITEMCHANGING && code != COutlookModel::NM_OB_ITEMCLICK)
    return 0;
  if (m_quietBar || lParam == 0)
    return 0;
  const auto* sel = reinterpret_cast<const COutlookModel::OUTBAR_SELECTION*>(lParam);
  CPageInfo* next = RecordOf(sel->iFolder, sel->iNewItem);
  CPageInfo* current = m_curRecord;
  if (next == current)
    return 0;

  if (code == COutlookModel::NM_OB_ITEMCHANGING) {
    if (next)
      CreateAndPlacePage(next);
    if (current) {
      current->bActivated = FALSE;
      if (current->bCreated && !current->CallKillActive()) {
        current->bActivated = TRUE;
        RefocusLater();
        return 1;
      }
    }
    if (next) {
      next->bActivated = next->CallSetActive();
      if (!next->bActivated) {
        // The page that was left stays the one on show.
        if (current)
          current->bActivated = TRUE;
        RefocusLater();
        return 1;
      }
    }
    return 0;
  }

  // After the change: the old page goes, the new one shows.
  if (current)
    ShowPage(current, false);
  ShowPage(next, true);
  m_prevRecord = current;
  m_curRecord = next;
  return 0;
}

int CPageManager::SelectPage(int folder, int item)
{
  if (folder < 0 || folder >= m_wndBar->GetFolderCount() || m_wndBar->GetItemCount(folder) == 0)
    return 0;
  CPageInfo* info = RecordOf(folder, item);
  if (!info)
    return 0;
  if (m_wndBar->GetSelFolder() != folder) {
    // Opening the folder would select its remembered item first; only the
    // item asked for counts.
    m_quietBar = true;
    m_wndBar->SetSelFolder(folder);
    m_quietBar = false;
  }
  // The bar's notices leave the old page and show the new one.
  const bool selected = m_wndBar->SelectItem(item);
  return selected ? 1 : 0;
}

void CPageManager::ShowPageInBar(CObject* page, BOOL show)
{
  CPageInfo* info = FindPageInfo(page);
  if (!info)
    return;
  if (show) {
    if (GetPageItem(page))
      return;
    info->bActivated = FALSE;
    const DWORD data = [&] {
      for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == info)
          return static_cast<DWORD>(i + 1);
      return DWORD{0};
    }();
    m_mapPageItems[page] = m_wndBar->InsertItem(info->nFolder, info->nItem, info->strCaption.c_str(), info->nImage, data);
    m_wndBar->update();
    return;
  }
  void* item = GetPageItem(page);
  if (!item)
    return;
  if (info->bCreated)
    if (QWidget* window = info->Window())
      window->hide();
  m_wndBar->DeleteItem(item);
  m_mapPageItems[page] = nullptr;
}

BOOL CPageManager::ActivateCurrentPage(BOOL activate)
{
  const DWORD flags = m_wndBar->GetFlag();
  m_wndBar->ModifyFlag(flags, 0);

  int folder = m_wndBar->GetSelFolder();
  bool stepped = false;
  while (folder > 0 && m_wndBar->GetItemCount(folder) == 0) {
    --folder;
    stepped = true;
  }
  const int count = m_wndBar->GetItemCount(folder);
  if (stepped && count > 0) {
    SelectPage(folder, count - 1);
  } else if (count > 0 && m_wndBar->GetLastItem() >= count) {
    SelectPage(folder, count - 1);
  }
  m_wndBar->ModifyFlag(0xFFFFFFFF, flags);

  CPageInfo* info = RecordOf(m_wndBar->GetSelFolder(), m_wndBar->GetSelItem());
  if (!info)
    return TRUE;
  CreateAndPlacePage(info);
  if (activate) {
    info->bActivated = info->CallSetActive();
    return info->bActivated;
  }
  return info->CallKillActive();
}

BOOL CPageManager::RevertPageSelection(CObject* page)
{
  if (!FindPageInfo(page) || !m_curRecord || !m_prevRecord || m_curRecord == m_prevRecord)
    return FALSE;
  CPageInfo* previous = m_prevRecord;
  ShowPage(m_curRecord, false);
  ShowPage(previous, true);
  // The bar follows, without asking the pages again.
  const int folder = m_wndBar->GetSelFolder();
  for (int i = 0; i < m_wndBar->GetItemCount(folder); ++i)
    if (RecordOf(folder, i) == previous) {
      m_wndBar->SetSelItem(i);
      m_wndBar->SetLastItem(i);
    }
  m_prevRecord = m_curRecord;
  m_curRecord = previous;
  return TRUE;
}

BOOL CPageManager::UpdatePagesData(BOOL saveAndValidate, BOOL killActive)
{
  for (const auto& info : m_pages) {
    if (!info->bCreated || !info->bActivated)
      continue;
    if (!info->CallUpdateData(saveAndValidate))
      return FALSE;
    if (killActive && !info->CallKillActive())
      return FALSE;
  }
  return TRUE;
}

void CPageManager::UpdatePageLimits()
{
  for (const auto& info : m_pages)
    if (info->bCreated)
      info->CallWizardNext();
}

LRESULT CPageManager::SendMessageToPages(UINT message, WPARAM wParam, LPARAM lParam)
{
  for (const auto& info : m_pages)
    if (info->bCreated)
      if (QWidget* window = info->Window())
        SendAppMessage(window, message, wParam, lParam);
  return 1;
}

QWidget* CPageManager::GetActivePage() const
{
  CPageInfo* info = RecordOf(m_wndBar->GetSelFolder(), m_wndBar->GetSelItem());
  if (!info || !info->bCreated)
    return nullptr;
  QWidget* window = info->Window();
  return window && !window->isHidden() ? window : nullptr;
}

void CPageManager::EnableControls(UINT flags, BOOL enable)
{
  if (flags & kSpinControl)
    m_wndSpin->setEnabled(enable != FALSE);
  if (flags & kSaveToButton)
    m_btnSaveTo->setEnabled(enable != FALSE);
  if (flags & kLoadFromButton)
    m_btnLoadFrom->setEnabled(enable != FALSE);
}

void CPageManager::SetHeaderText(const std::string& text) { SetHeaderText(FromUtf8(text)); }
void CPageManager::SetHeaderText(const QString& text) { m_wndHeader->SetTitleText(text); }
void CPageManager::SetSubHeaderText(const std::string& text) { SetSubHeaderText(FromUtf8(text)); }
void CPageManager::SetSubHeaderText(const QString& text) { m_wndSubHeader->SetTitleText(text); }
QString CPageManager::GetHeaderText() const { return m_wndHeader->GetTitleText(); }
QString CPageManager::GetSubHeaderText() const { return m_wndSubHeader->GetTitleText(); }

int CPageManager::AddFolder(const char* name, DWORD data) { return m_wndBar->AddFolder(name, data); }

BOOL CPageManager::SetImageList(UINT bitmapId, UINT bitmapId24, int size, int grow, COLORREF mask)
{
  return m_wndBar->SetImageList(bitmapId, bitmapId24, size, grow, mask);
}

void CPageManager::SetSelItem(int item) { m_wndBar->SetSelItem(item); }
void CPageManager::EnableAnimation(bool enable) { m_wndBar->EnableAnimation(enable); }

int CPageManager::GetTotalItemCount() const
{
  int total = 0;
  for (int folder = 0; folder < m_wndBar->GetFolderCount(); ++folder)
    total += m_wndBar->GetItemCount(folder);
  return total;
}

void CPageManager::OnEscape() {}

LRESULT CPageManager::OnCommsChanged(WPARAM wParam, LPARAM lParam)
{
  return SendMessageToPages(WM_COMMS_CHANGED, wParam, lParam);
}

LRESULT CPageManager::OnTabActivate(WPARAM wParam)
{
  CPageInfo* info = m_pActivePage ? FindPageInfo(dynamic_cast<CObject*>(m_pActivePage.data())) : nullptr;
  if (info) {
    if (wParam == 1)
      info->bActivated = info->CallSetActive();
    else
      info->CallKillActive();
  }
  return 1;
}

void CPageManager::OnKeyDown(int qtKey, Qt::KeyboardModifiers)
{
  if (qtKey == Qt::Key_Escape)
    OnEscape();
}

bool CPageManager::OnCommand(UINT id, QObject* source)
{
  QWidget* page = m_pActivePage;
  if (page) {
    LRESULT result = 0;
    SendAppMessage(page, kWmCommand, id, reinterpret_cast<LPARAM>(source), &result);
    return result != 0;
  }
  // A control's notice with no page to take it ends here; a menu command is
  // the view's own.
  return source != nullptr;
}

bool CPageManager::OnNotify(WPARAM id, LPARAM header)
{
  QWidget* page = m_pActivePage;
  if (page) {
    LRESULT result = 0;
    SendAppMessage(page, kWmNotify, id, header, &result);
    return result != 0;
  }
  // A control's notice with no page to take it ends here.
  return header != 0;
}

bool CPageManager::event(QEvent* event)
{
  CAppMessageEvent* msg = AsAppMessage(event);
  if (!msg)
    return CPrintFormView::event(event);
  switch (msg->Message()) {
  case COutlookCtrl::WM_OUTBAR_NOTIFY:
    msg->SetResult(OnBarNotify(msg->WParam(), msg->LParam()));
    return true;
  case WM_PAGES_BROADCAST:
    msg->SetResult(SendMessageToPages(WM_PAGES_BROADCAST, msg->WParam(), msg->LParam()));
    return true;
  case WM_COMMS_CHANGED:
    msg->SetResult(OnCommsChanged(msg->WParam(), msg->LParam()));
    return true;
  case WM_MDIACTIVATE_MSG:
    msg->SetResult(OnTabActivate(msg->WParam()));
    return true;
  case WM_PAGE_REFOCUS: {
    // The window is only named by its address: use it only if it still lives.
    const WPARAM wanted = msg->WParam();
    for (QWidget* widget : QApplication::allWidgets())
      if (reinterpret_cast<WPARAM>(widget) == wanted) {
        widget->setFocus();
        break;
      }
    return true;
  }
  default:
    return CPrintFormView::event(event);
  }
}

bool CPageManager::eventFilter(QObject* watched, QEvent* event)
{
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && IsAncestorOrSelf(this, watched)) {
    if (event->type() == QEvent::KeyRelease) {
      // A new press follows a release, even one at the same address.
      m_lastKey = nullptr;
    } else {
      // A key a widget ignores is offered to its parents with the same
      // event; it is this view's once.
      const bool passedUp = event == m_lastKey && m_lastKeyReceiver && IsAncestorOrSelf(watched, m_lastKeyReceiver);
      m_lastKey = event;
      m_lastKeyReceiver = watched;
      if (!passedUp) {
        const auto* key = static_cast<QKeyEvent*>(event);
        OnKeyDown(key->key(), key->modifiers());
      }
    }
  }
  return CPrintFormView::eventFilter(watched, event);
}
