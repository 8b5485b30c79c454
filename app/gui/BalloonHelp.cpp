#include "app/gui/BalloonHelp.h"

#include "core/app/AppCore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTipHeight = 12;
constexpr int kRadius = 8;

QStyle::StandardPixmap PixmapOf(UINT iconId)
{
  switch (iconId) {
  case CBalloonHelp::kIconError:
    return QStyle::SP_MessageBoxCritical;
  case CBalloonHelp::kIconQuestion:
    return QStyle::SP_MessageBoxQuestion;
  case CBalloonHelp::kIconWarning:
    return QStyle::SP_MessageBoxWarning;
  default:
    return QStyle::SP_MessageBoxInformation;
  }
}

} // namespace

CBalloonHelp::CBalloonHelp(QWidget* parent, unsigned options)
  : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint |
                      ((options & unSHOW_TOPMOST) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
{
  setObjectName(QStringLiteral("BalloonHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
}

CBalloonHelp* CBalloonHelp::LaunchBalloon(const std::string& title, const std::string& text, QPoint anchor,
                                          UINT iconId, unsigned options, QWidget* parent, const std::string& url,
                                          int timeoutMs)
{
  auto* balloon = new CBalloonHelp(parent, options);
  balloon->m_iconId = iconId;
  balloon->m_url = url;

  auto* icon = new QLabel(balloon);
  icon->setPixmap(balloon->style()->standardIcon(PixmapOf(iconId)).pixmap(24, 24));
  balloon->m_title = new QLabel(QString::fromStdString(title), balloon);
  QFont bold = balloon->m_title->font();
  bold.setBold(true);
  balloon->m_title->setFont(bold);
  balloon->m_text = new QLabel(QString::fromStdString(text), balloon);
  balloon->m_text->setTextFormat(Qt::PlainText);

  auto* texts = new QVBoxLayout;
  texts->addWidget(balloon->m_title);
  texts->addWidget(balloon->m_text);
  auto* row = new QHBoxLayout(balloon);
  row->setContentsMargins(10, 8, 10, 8 + kTipHeight);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts);

  balloon->adjustSize();
  balloon->Place(anchor);
  balloon->show();
  if (timeoutMs > 0)
    QTimer::singleShot(timeoutMs, balloon, &QWidget::close);
  return balloon;
}

QString CBalloonHelp::Title() const { return m_title ? m_title->text() : QString(); }

QString CBalloonHelp::Text() const { return m_text ? m_text->text() : QString(); }

void CBalloonHelp::Place(QPoint anchor)
{
  m_anchor = anchor;
  // The tip sits near the balloon's bottom-right corner, so a note for a
  // window's corner stays over the window.
  move(anchor.x() - width() + 3 * kRadius, anchor.y() - height());
}

void CBalloonHelp::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF body(0.5, 0.5, width() - 1.0, height() - kTipHeight - 1.0);
  QPainterPath path;
  path.addRoundedRect(body, kRadius, kRadius);
  const qreal tipX = width() - 3.0 * kRadius;
  QPainterPath tip;
  tip.moveTo(tipX - kTipHeight, body.bottom() - 1);
  tip.lineTo(tipX, height() - 0.5);
  tip.lineTo(tipX, body.bottom() - 1);
  tip.closeSubpath();
  path = path.united(tip);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawPath(path);
}

void CBalloonHelp::mousePressEvent(QMouseEvent* event)
{
  event->accept();
  close();
}

QPoint BalloonAnchorFor(QWidget* window)
{
  if (window && window->isVisible() && !window->isMinimized()) {
    const QWidget* client = window;
    return client->mapToGlobal(QPoint(client->width() - 1, client->height() - 1));
  }
  const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // The available area leaves out the task bar, so the note sits above it.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  return area.bottomRight();
}

void WaitForConnectBalloonMsg(QPointer<CBalloonHelp>& balloon, const std::string& scaleAddress, QWidget* parent)
{
  if (balloon)
    balloon->close();
  const QString text =
    QString::fromStdString(GetLangString(4, "waitConnect", 6191)).arg(QString::fromStdString(scaleAddress));
  balloon = CBalloonHelp::LaunchBalloon(GetLangString(4, "connectingToScale", 6190), text.toStdString(),
                                        BalloonAnchorFor(parent), CBalloonHelp::kIconInformation, 0, parent,
                                        std::string(), 0);
}

CBalloonHelp* GoodSaveBalloonMsg(QWidget* parent, const std::string& path, int timeoutMs)
{
  const QString text = QString::fromStdString(GetLangString(4, "fileSavedAs", 6193)).arg(QString::fromStdString(path));
  return CBalloonHelp::LaunchBalloon(GetLangString(4, "fileSaved", 6192), text.toStdString(),
                                     BalloonAnchorFor(parent), CBalloonHelp::kIconInformation, 0, parent,
                                     std::string(), timeoutMs);
}
