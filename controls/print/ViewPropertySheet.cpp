/*
 * Drives a tab widget whose pages keep their own size. Adding a page, centring, resizing and an
 * accepted page change each post a message instead of laying out at once, and the event handler
 * runs the layout when it arrives. A refused page change is undone by selecting the remembered
 * page again, under a flag that silences the nested signal.
 */
#include "controls/print/ViewPropertySheet.h"

#include "controls/print/ViewPropertyPage.h"

#include <QKeyEvent>
#include <QStackedWidget>

namespace {
// Tab texts are looked at as the tab control hands them out: 79 characters.
constexpr int kTabTextChars = 79;
} // namespace

CViewPropertySheet::CViewPropertySheet(QWidget* parent) : QTabWidget(parent)
{
  connect(this, &QTabWidget::currentChanged, this, &CViewPropertySheet::OnCurrentChanged);
}

CViewPropertySheet::~CViewPropertySheet() = default;

void CViewPropertySheet::AddPage(CViewPropertyPage* page, const QString& title)
{
  addTab(page, title);
  if (m_lastPage < 0)
    m_lastPage = currentIndex();
  PostAppMessage(this, WM_VIEWSHEET_ADJUSTPAGES, 0, 0);
}

void CViewPropertySheet::CenterControls(bool centre)
{
  m_centerControls = centre;
  PostAppMessage(this, WM_VIEWSHEET_ADJUSTPAGES, 0, 0);
}

void CViewPropertySheet::AdjustPages()
{
  auto* page = qobject_cast<CViewPropertyPage*>(currentWidget());
  auto* stack = findChild<QStackedWidget*>();
  if (!page || !stack)
    return;
  // The page keeps its own size, cut to the display area.
  const QRect area = stack->rect();
  QRect r = page->GetOriginalRect();
  if (r.isEmpty())
    r = area;
  if (m_centerControls)
    r.moveCenter(area.center());
  // A centred page larger than the area starts at a negative offset; 300 wide in an area of 200
  // starts near -50 and is cut back to the 200.
  page->setGeometry(r.intersected(area));
}

void CViewPropertySheet::OnCurrentChanged(int index)
{
  if (m_reverting)
    return;
  // With no page remembered yet (-1) the change passes even while changes are refused, as there is
  // nothing to go back to.
  if (!m_allowPageChange && m_lastPage >= 0 && index != m_lastPage) {
    m_reverting = true;
    setCurrentIndex(m_lastPage);
    m_reverting = false;
    return;
  }
  m_lastPage = index;
  PostAppMessage(this, WM_VIEWSHEET_ADJUSTPAGES, 0, 0);
  Q_EMIT PageChanged(index);
}

bool CViewPropertySheet::HandleMnemonic(int key)
{
  // Codes up to 32 are no visible characters, and Qt's special keys, such as the arrows, lie above
  // 0xFFFF, beyond what a QChar holds.
  if (key <= 32 || key > 0xFFFF)
    return false;
  const QChar ch(key);
  const QChar other = ch.isUpper() ? ch.toLower() : ch.toUpper();
  for (int i = 0; i < count(); ++i) {
    const QString text = tabText(i).left(kTabTextChars - 1);
    if (text.contains(QStringLiteral("&") + ch) || text.contains(QStringLiteral("&") + other)) {
      if (m_allowPageChange)
        setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

bool CViewPropertySheet::event(QEvent* event)
{
  if (const CAppMessageEvent* msg = AsAppMessage(event); msg && msg->Message() == WM_VIEWSHEET_ADJUSTPAGES) {
    AdjustPages();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::AltModifier) && HandleMnemonic(key->key()))
      return true;
  }
  return QTabWidget::event(event);
}

void CViewPropertySheet::resizeEvent(QResizeEvent* event)
{
  QTabWidget::resizeEvent(event);
  PostAppMessage(this, WM_VIEWSHEET_ADJUSTPAGES, 0, 0);
}
