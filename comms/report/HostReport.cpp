#include "comms/report/HostReport.h"

#include "comms/report/HostReportList.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <cstddef>

namespace {

// Dialog units of the dialog's font: a quarter of the average character
// width across, an eighth of the character height down.
QSize DialogUnitsToPixels(const QFont& font, int width, int height)
{
  const QFontMetrics metrics(font);
  const double averageWidth =
    metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  return QSize(static_cast<int>(std::lround(width * averageWidth / 4.0)),
               static_cast<int>(std::lround(height * metrics.height() / 8.0)));
}

} // namespace

QString CHostReport::ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

CHostReport::CHostReport(const char* name, QWidget* parent)
  : QDialog(parent), m_model(name ? name : ""), m_listFont(QString::fromLatin1(kListFontFamily), kListFontPoints)
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));

  m_list = new CHostReportList(this);
  m_list->setObjectName(ControlName(IDC_REPORT_LIST));
  m_list->SetDlgCtrlID(IDC_REPORT_LIST);
  m_okButton = new QPushButton(QStringLiteral("OK"), this);
  m_okButton->setObjectName(ControlName(IDOK));
  m_okButton->setDefault(true);
  connect(m_okButton, &QPushButton::clicked, this, &CHostReport::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_okButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  resize(DialogUnitsToPixels(font(), kWidthDlu, kHeightDlu));
}

CHostReport::~CHostReport() = default;

CListCtrlEx* CHostReport::GetList() const { return m_list; }

void CHostReport::showEvent(QShowEvent* event)
{
  // The rows follow the map set after construction, so they are filled when
  // the dialog is shown, as the framework initialises a dialog.
  if (!m_bInitialised)
    OnInitDialog();
  QDialog::showEvent(event);
}

BOOL CHostReport::OnInitDialog()
{
  if (m_bInitialised)
    return TRUE;
  m_bInitialised = true;
  setWindowTitle(QString::fromStdString(m_model.GetCaption()));

  m_list->SetGridLines(true);
  m_list->setFont(m_listFont);
  m_list->ShowHighLite(false);
  // Every property marked as set, or the header would take the list's font
  // for those the dialog's font leaves to its parent.
  QFont headerFont = font();
  headerFont.setResolveMask(QFont::AllPropertiesResolved);
  m_list->SetHeaderFont(headerFont);

  // The widths need the list's size in the dialog as laid out.
  if (layout())
    layout()->activate();
  const int digitWidth = QFontMetrics(m_list->font()).horizontalAdvance(QLatin1Char('8'));
  const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
  const auto widths = CHostReportModel::ColumnWidths(digitWidth, m_list->contentsRect().width(), scrollBar);
  for (int column = 0; column < CHostReportModel::kColumnCount; ++column)
    m_list->InsertColumn(column, CHostReportModel::GetColumnTitle(column), LVCFMT_CENTER,
                         widths[static_cast<std::size_t>(column)]);

  for (const CHostReportModel::Row& row : m_model.GetRows())
    m_list->Add(row[0], row[1], row[2], row[3], -1, 0, 0);
  return TRUE;
}
