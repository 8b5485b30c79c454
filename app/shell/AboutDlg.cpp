#include "app/shell/AboutDlg.h"

#include "controls/widgets/StaticEx.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace {
// The notice of the About box is the project's own. It has no web address to
// show, so the link line stays empty and hidden.
constexpr char kNotice[] = "Support tool for networked retail weighing scales.";
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_strSupportTool(GetLangString(5, "supportTool", 6501))
{
  setObjectName(QStringLiteral("IDD_%1").arg(IDD));
  setWindowTitle(QStringLiteral("About TZ418"));
  const auto named = [](QWidget* widget, int id) {
    widget->setObjectName(DialogControlName(id));
    return widget;
  };
  m_supportTool = new QLabel(QString::fromStdString(m_strSupportTool), this);
  named(m_supportTool, IDC_SUPPORT_TOOL);
  m_version = new CStaticEx(this);
  named(m_version, IDC_VERSION);
  m_softwareRef = new QLabel(this);
  named(m_softwareRef, IDC_SOFTWARE_REF);
  m_specialBuild = new CStaticEx(this);
  named(m_specialBuild, IDC_SPECIAL_BUILD);
  m_notice = new QLabel(this);
  named(m_notice, IDC_NOTICE);
  m_link = new CStaticEx(this);
  named(m_link, IDC_LINK);
  m_ok = new QPushButton(this);
  named(m_ok, IDOK);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  int row = 0;
  for (QWidget* widget : {static_cast<QWidget*>(m_supportTool), static_cast<QWidget*>(m_version),
                          static_cast<QWidget*>(m_softwareRef), static_cast<QWidget*>(m_specialBuild),
                          static_cast<QWidget*>(m_notice), static_cast<QWidget*>(m_link)})
    grid->addWidget(widget, row++, 0);
  grid->addWidget(m_ok, row, 0, Qt::AlignRight);
  OnInitDialog();
}

CAboutDlg::~CAboutDlg() = default;

bool CAboutDlg::ReadVersionRecord(VersionRecord& record)
{
  const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
  if (parts.isEmpty() || parts[0].isEmpty())
    return false;
  bool ok = true;
  int numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3 && i < parts.size(); ++i) {
    numbers[i] = parts[i].toInt(&ok);
    if (!ok)
      return false;
  }
  record.major = numbers[0];
  record.minor = numbers[1];
  record.build = numbers[2];
  record.privateBuild = parts.size() > 3 ? parts[3].toStdString() : std::string();
  record.specialBuild.clear();
  return true;
}

void CAboutDlg::OnInitDialog()
{
  setWindowTitle(QString::fromStdString(GetLangString(5, "aboutTz418", 6500)));
  m_ok->setText(QString::fromStdString(GetLangString(5, "ok", 6502)));
  VersionRecord record;
  if (ReadVersionRecord(record)) {
    m_notice->setText(QString::fromLatin1(kNotice));
    // A build without a software reference leaves the line out rather than
    // show "unknown".
    if (!record.privateBuild.empty())
      m_softwareRef->setText(
        QString::fromStdString(GetLangString(4, "softwareRef", 6012) + " " + record.privateBuild));
    m_version->setText(QStringLiteral("Version %1.%2.%3").arg(record.major).arg(record.minor).arg(record.build));
    m_version->SetFontBold(TRUE);
    m_version->SetTextColor(TzRGB(0, 0, 0));
    m_specialBuild->setText(QString::fromStdString(record.specialBuild));
    m_specialBuild->SetFontBold(TRUE);
    m_specialBuild->SetTextColor(TzRGB(32, 178, 170));
  }
  m_softwareRef->setVisible(!m_softwareRef->text().isEmpty());
  m_link->setVisible(!m_link->text().isEmpty());
  m_link->SetLink(TRUE, FALSE);
  m_link->SetTextColor(TzRGB(0, 0, 255));
  m_link->SetFontUnderline(TRUE);
  m_link->SetLinkCursor(QCursor(Qt::PointingHandCursor));
}
