/*
 * Turns one strip of button pictures into three image lists, for rest, pointer and disabled, and
 * hands them out as icons to the toolbar's actions in order. SetFullColorImage builds the lists
 * and ApplyImages gives them out, at once and again whenever an action is added, so strip and
 * buttons may come in either order. Tooltips come from one source function shared by all toolbars,
 * asked with the command id kept in the action's data. The rest adjusts the floating window's
 * close box and paints the gripper.
 */
#include "controls/widgets/ToolBar24.h"
#include "controls/widgets/SystemColors.h"

#include <QAction>
#include <QActionEvent>
#include <QColor>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>

#include <atomic>

namespace {

// Null until a source is set. Setting one leaves the tooltips already shown alone until
// UpdateToolTips runs.
std::atomic<CToolBar24::ToolTipSource> g_toolTipSource{nullptr};

// Pixels of image blended towards tone by weight (0..256); alpha kept.
QImage Tinted(const QImage& image, COLORREF tone, int weight, bool grey)
{
  // ARGB32 is not premultiplied, so the channels can be mixed without regard to alpha, and each
  // pixel is one QRgb. The work is done on a copy; the caller's image stays as it is.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const int tr = TzGetRValue(tone);
  const int tg = TzGetGValue(tone);
  const int tb = TzGetBValue(tone);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int r = qRed(line[x]);
      int g = qGreen(line[x]);
      int b = qBlue(line[x]);
      if (grey)
        r = g = b = (r * 30 + g * 59 + b * 11) / 100;
      // Weight 0 keeps the pixel and 256 gives the tone. With grey, pixel (200, 100, 50) becomes
      // 12450 / 100 = 124, and weight 128 towards a tone channel of 192 gives (124 * 128 + 192 *
      // 128) / 256 = 158.
      const auto mix = [weight](int c, int t) { return (c * (256 - weight) + t * weight) / 256; };
      line[x] = qRgba(mix(r, tr), mix(g, tg), mix(b, tb), qAlpha(line[x]));
    }
  }
  return out;
}

} // namespace

CToolBar24::CToolBar24(QWidget* parent) : QToolBar(parent)
{
  setIconSize(QSize(IMAGE_SIZE, IMAGE_SIZE));
  connect(this, &QToolBar::topLevelChanged, this, &CToolBar24::OnFloatingChanged);
}

CToolBar24::~CToolBar24() = default;

QImage CToolBar24::MakeDisabled(const QImage& image, COLORREF tone)
{
  return Tinted(image, tone, 128, true);
}

QImage CToolBar24::MakeNotActive(const QImage& image, COLORREF tone)
{
  return Tinted(image, tone, 64, false);
}

bool CToolBar24::SetFullColorImage(const QImage& strip, COLORREF mask, COLORREF tone)
{
  if (strip.isNull() || strip.width() < IMAGE_SIZE || strip.height() < IMAGE_SIZE)
    return false;
  // The mask goes first so that tinting cannot turn other pixels into it.
  CImageList plain;
  plain.Create(IMAGE_SIZE, IMAGE_SIZE);
  plain.Add(strip, mask);
  // The cut images are laid side by side again, now with transparency, so that each tint runs once
  // over the whole strip.
  QImage masked(plain.GetImageCount() * IMAGE_SIZE, IMAGE_SIZE, QImage::Format_ARGB32);
  masked.fill(Qt::transparent);
  {
    // The block ends the painter before masked is read below.
    QPainter painter(&masked);
    for (int i = 0; i < plain.GetImageCount(); ++i)
      plain.Draw(painter, i, QPoint(i * IMAGE_SIZE, 0));
  }
  m_hot = plain;
  m_disabled.Create(IMAGE_SIZE, IMAGE_SIZE);
  m_normal.Create(IMAGE_SIZE, IMAGE_SIZE);
  const QImage disabled = MakeDisabled(masked, tone);
  const QImage normal = MakeNotActive(masked, tone);
  for (int i = 0; i < plain.GetImageCount(); ++i) {
    // Image i starts at x = i * 32, so image 2 is cut from x = 64. All three lists take the images
    // in the same order, as ApplyImages uses one index for them.
    m_disabled.Add(QPixmap::fromImage(disabled.copy(i * IMAGE_SIZE, 0, IMAGE_SIZE, IMAGE_SIZE)));
    m_normal.Add(QPixmap::fromImage(normal.copy(i * IMAGE_SIZE, 0, IMAGE_SIZE, IMAGE_SIZE)));
  }
  ApplyImages();
  return true;
}

bool CToolBar24::SetFullColorImage(UINT bitmapId, COLORREF mask, COLORREF tone)
{
  return SetFullColorImage(LoadBitmapResource(bitmapId), mask, tone);
}

void CToolBar24::ApplyImages()
{
  // Counts buttons, not actions: for button, separator, button the images are 0 and 1.
  int image = 0;
  for (QAction* action : actions()) {
    if (action->isSeparator())
      continue;
    // Buttons beyond the end of the strip keep the icon they have.
    if (image >= m_hot.GetImageCount())
      break;
    QIcon icon;
    icon.addPixmap(m_normal.GetImage(image), QIcon::Normal);
    icon.addPixmap(m_hot.GetImage(image), QIcon::Active);
    icon.addPixmap(m_disabled.GetImage(image), QIcon::Disabled);
    action->setIcon(icon);
    ++image;
  }
}

QAction* CToolBar24::AddButton(UINT commandId, const QString& text)
{
  auto* action = new QAction(text, this);
  // The id first, so that adding the action finds its tooltip.
  action->setData(commandId);
  addAction(action);
  return action;
}

void CToolBar24::actionEvent(QActionEvent* event)
{
  // The base class goes first, as it makes the button for the new action.
  QToolBar::actionEvent(event);
  // Setting an icon or tooltip raises ActionChanged events that arrive here too; acting on them
  // would call ApplyImages from within itself.
  if (event->type() != QEvent::ActionAdded)
    return;
  UpdateToolTip(event->action());
  // An action inserted in the middle shifts the image index of those after it, so all icons are
  // given out again.
  if (m_hot.GetImageCount() > 0)
    ApplyImages();
}

void CToolBar24::SetToolTipSource(ToolTipSource source)
{
  g_toolTipSource.store(source);
}

void CToolBar24::UpdateToolTip(QAction* action)
{
  const ToolTipSource source = g_toolTipSource.load();
  // An action without data has no command id to ask for and keeps its own tooltip.
  if (!source || action->isSeparator() || !action->data().isValid())
    return;
  action->setToolTip(QString::fromStdString(source(action->data().toUInt())).left(MAX_TOOLTIP));
}

void CToolBar24::UpdateToolTips()
{
  for (QAction* action : actions())
    UpdateToolTip(action);
}

void CToolBar24::OnFloatingChanged(bool floating)
{
  if (!floating) {
    // Docking clears the mark, so the next time the bar floats the hints are taken off again.
    m_closeRemoved = false;
    return;
  }
  if (m_removeClose && !m_closeRemoved) {
    // Changing window flags hides the window; a shown bar stays shown.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    m_closeRemoved = true;
    if (visible)
      show();
  }
}

void CToolBar24::EraseNonClient()
{
  // Only schedules the repaint; paintEvent runs later from the event loop.
  update();
}

void CToolBar24::paintEvent(QPaintEvent* event)
{
  // The gripper's area takes the button face before the style draws on it.
  QStyleOptionToolBar option;
  initStyleOption(&option);
  if (isMovable()) {
    // This painter must end with the block, because the base paintEvent opens its own on the same
    // widget.
    QPainter painter(this);
    const QRect gripper = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    const COLORREF face = TzGetSysColor(TzSysColour::ButtonFace);
    painter.fillRect(gripper, QColor(TzGetRValue(face), TzGetGValue(face), TzGetBValue(face)));
  }
  QToolBar::paintEvent(event);
}
