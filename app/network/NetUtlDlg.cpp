#include "app/network/NetUtlDlg.h"

#include "app/network/DlgControls.h"
#include "app/network/MRUComboBox.h"
#include "app/network/NetUtlImages.h"
#include "app/network/PingAnimation.h"
#include "core/app/AppCore.h"
#include "core/netdiag/NetDiagMessages.h"
#include "core/netdiag/PingThread.h"
#include "platform/ddx/DataExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

TZ_IMPLEMENT_DYNCREATE(CNetUtlDlg, CPropertyPage)

namespace {

constexpr int kTextCategory = 6;
constexpr int kTitleId = 1479;
constexpr int kHostsLabelId = 1486;
constexpr int kRetriesLabelId = 1487;

constexpr ControlText kTexts[] = {
  {kTitleId, "packetInternetGroper", 6568},
  {kHostsLabelId, "hosts", 6571},
  {kRetriesLabelId, "retries", 6572},
  {CNetUtlDlg::kPingId, "ping", 6573},
  {CNetUtlDlg::kClearId, "clear", 6577},
  {CNetUtlDlg::kStopId, "stop", 6578},
  {CNetUtlDlg::kTraceRouteId, "traceRoute", 6580},
  {CNetUtlDlg::kResolveId, "resolveAddress", 6581},
};

// Room in the output column beyond a line's text, in average characters.
constexpr int kColumnSlackChars = 16;

QLabel* MakeLabel(QWidget* page, int id)
{
  auto* label = new QLabel(page);
  label->setObjectName(DialogControlName(id));
  return label;
}

QLabel* MakeComputerIcon(QWidget* page, int id)
{
  QLabel* icon = MakeLabel(page, id);
  icon->setPixmap(page->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return icon;
}

bool IsEnterKey(const QEvent* event)
{
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
      event->type() != QEvent::ShortcutOverride)
    return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CNetUtlDlg::CNetUtlDlg() : CPropertyPage(kTemplateId), m_ping(std::make_unique<CPingThread>())
{
  SetCaption(QString::fromStdString(GetLangString(kTextCategory, "networkUtilities", 6567)));
  setObjectName(QStringLiteral("IDD_%1").arg(kTemplateId));

  auto* grid = new QGridLayout(this);
  grid->addWidget(MakeLabel(this, kTitleId), 0, 0, 1, 4);

  auto* line = new QHBoxLayout;
  line->setSpacing(0);
  line->addWidget(MakeComputerIcon(this, kLeftIconId), 0, Qt::AlignBottom);
  m_animation = new CPingAnimation(this);
  line->addWidget(m_animation, 1, Qt::AlignBottom);
  line->addWidget(MakeComputerIcon(this, kRightIconId), 0, Qt::AlignBottom);
  grid->addLayout(line, 1, 0, 1, 4);

  grid->addWidget(MakeLabel(this, kHostsLabelId), 2, 0);
  m_host = new CMRUComboBox(this);
  m_host->setObjectName(DialogControlName(kHostComboId));
  m_host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  grid->addWidget(m_host, 2, 1);
  grid->addWidget(MakeLabel(this, kRetriesLabelId), 2, 2);
  m_count = new QSpinBox(this);
  m_count->setObjectName(DialogControlName(kSpinId));
  // The spin box's own edit is the count edit.
  m_count->findChild<QLineEdit*>()->setObjectName(DialogControlName(kCountEditId));
  grid->addWidget(m_count, 2, 3);

  m_resolve = new QCheckBox(this);
  m_resolve->setObjectName(DialogControlName(kResolveId));
  grid->addWidget(m_resolve, 3, 0, 1, 4);

  m_output = new QTreeWidget(this);
  m_output->setObjectName(DialogControlName(kOutputListId));
  m_output->setColumnCount(1);
  m_output->setRootIsDecorated(false);
  m_output->setUniformRowHeights(true);
  m_output->setIconSize(QSize(16, 16));
  m_output->header()->setStretchLastSection(false);
  grid->addWidget(m_output, 4, 0, 1, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  for (int id : {kPingId, kStopId, kClearId, kTraceRouteId})
    buttons->addWidget(MakeButton(id));
  buttons->addStretch();
  grid->addLayout(buttons, 5, 0, 1, 4);

  connect(findChild<QPushButton*>(DialogControlName(kPingId)), &QPushButton::clicked, this, &CNetUtlDlg::OnPing);
  connect(findChild<QPushButton*>(DialogControlName(kStopId)), &QPushButton::clicked, this, &CNetUtlDlg::OnStop);
  connect(findChild<QPushButton*>(DialogControlName(kClearId)), &QPushButton::clicked, this, &CNetUtlDlg::OnClear);
  connect(findChild<QPushButton*>(DialogControlName(kTraceRouteId)), &QPushButton::clicked, this,
          &CNetUtlDlg::OnTraceRoute);

  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);
  EnableControls(true);
}

CNetUtlDlg::~CNetUtlDlg()
{
  // The worker ends (bounded) before the controls it reports to go away.
  m_ping.reset();
}

QPushButton* CNetUtlDlg::MakeButton(int id)
{
  auto* button = new QPushButton(this);
  button->setObjectName(DialogControlName(id));
  button->setAutoDefault(false);
  return button;
}

BOOL CNetUtlDlg::OnInitDialog()
{
  ApplyControlTexts(this, kTextCategory, kTexts);

  m_host->SetMRURegKey(kHostSection);
  m_host->SetMRUValueFormat(kHostValueFormat);
  m_host->LoadMRU();
  m_host->RefreshCtrl();
  if (m_host->count() > 0)
    m_host->setCurrentIndex(0);

  m_output->setHeaderLabels({QString::fromStdString(GetLangString(kTextCategory, "status", 6574))});
  m_output->setColumnWidth(0, m_output->viewport()->width());

  m_count->setRange(0, kMaxCount);
  m_count->setValue(kDefaultCount);
  EnableControls(!m_busy);
  return CPropertyPage::OnInitDialog();
}

void CNetUtlDlg::EnableControls(bool on)
{
  for (int id : {kHostComboId, kSpinId, kPingId, kTraceRouteId})
    if (QWidget* control = GetDlgItem(this, id))
      control->setEnabled(on);
  if (QWidget* stop = GetDlgItem(this, kStopId))
    stop->setEnabled(!on);
}

std::string CNetUtlDlg::HostText() const
{
  return m_host->currentText().toStdString();
}

void CNetUtlDlg::AppendSeparatorWhenNotEmpty()
{
  if (m_output->topLevelItemCount() > 0)
    OnOutputLine(kNetUtlImageSeparator, std::string());
}

void CNetUtlDlg::OnPing()
{
  if (m_busy)
    return;
  m_count->interpretText();
  const int count = m_count->value();
  EnableControls(false);
  m_busy = true;
  AppendSeparatorWhenNotEmpty();
  m_ping->StartPing(static_cast<unsigned>(count), HostText(), this);
  m_animation->Start();
}

void CNetUtlDlg::OnTraceRoute()
{
  if (m_busy)
    return;
  const int resolve = m_resolve->isChecked() ? 1 : 0;
  EnableControls(false);
  // A trace runs to its end: Stop stays off.
  if (QWidget* stop = GetDlgItem(this, kStopId))
    stop->setEnabled(false);
  m_busy = true;
  AppendSeparatorWhenNotEmpty();
  m_ping->StartTrace(kTraceProbesPerHop, HostText(), static_cast<BYTE>(kTraceMaxHops), kTraceTimeoutMs, this, resolve);
  m_animation->Start();
}

void CNetUtlDlg::OnStop()
{
  m_ping->RequestExit();
}

void CNetUtlDlg::OnClear()
{
  m_output->clear();
  m_output->setColumnWidth(0, m_output->viewport()->width());
}

void CNetUtlDlg::OnOutputLine(int image, const std::string& text)
{
  const QString line = QString::fromStdString(text);
  auto* item = new QTreeWidgetItem(m_output, QStringList{line});
  item->setIcon(0, NetUtlStatusIcon(image));
  item->setData(0, Qt::UserRole, image);
  const QFontMetrics metrics(m_output->font());
  const int wanted = metrics.horizontalAdvance(line) + kColumnSlackChars * metrics.averageCharWidth();
  if (wanted > m_output->columnWidth(0))
    m_output->setColumnWidth(0, wanted);
  m_output->scrollToItem(item);
}

void CNetUtlDlg::OnFinished(LPARAM result)
{
  m_busy = false;
  EnableControls(true);
  m_animation->Stop();
  const std::string host = HostText();
  if (result == 1 && !m_host->Contains(host)) {
    m_host->AddToMRU(host);
    m_host->RefreshCtrl();
  }
  m_host->setFocus();
}

bool CNetUtlDlg::event(QEvent* event)
{
  if (const CAppMessageEvent* message = AsAppMessage(event)) {
    if (message->Message() == WM_NETDIAG_LINE) {
      OnOutputLine(static_cast<int>(message->WParam()), NetDiagLineText(*message));
      return true;
    }
    if (message->Message() == WM_NETDIAG_DONE) {
      OnFinished(message->LParam());
      return true;
    }
  }
  return CPropertyPage::event(event);
}

bool CNetUtlDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (IsEnterKey(event)) {
    event->accept();
    return true;
  }
  return CPropertyPage::eventFilter(watched, event);
}
