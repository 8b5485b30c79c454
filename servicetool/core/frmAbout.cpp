#include "servicetool/core/frmAbout.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/ServiceToolVersion.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

frmAbout::frmAbout(QWidget* parent)
  : QDialog(parent)
  , m_picIcon(new QLabel(this))
  , m_lblTitle(new QLabel(this))
  , m_lblVersion(new QLabel(this))
  , m_lblDescription(new QLabel(this))
  , m_lblDisclaimer(new QLabel(this))
  , m_cmdOK(new QPushButton(this))
{
  setObjectName(QStringLiteral("frmAbout"));
  setAttribute(Qt::WA_DeleteOnClose);
  m_picIcon->setObjectName(QStringLiteral("picIcon"));
  m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
  m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
  m_lblDescription->setObjectName(QStringLiteral("lblDescription"));
  m_lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));

  const QIcon icon = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon();
  m_picIcon->setPixmap(icon.pixmap(32, 32));
  QFont titleFont = m_lblTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  m_lblTitle->setFont(titleFont);
  for (QLabel* label : {m_lblTitle, m_lblVersion, m_lblDescription, m_lblDisclaimer})
    label->setTextFormat(Qt::PlainText);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_picIcon, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(m_lblTitle, 0, 1);
  layout->addWidget(m_lblVersion, 1, 1);
  layout->addWidget(m_lblDescription, 2, 1);
  layout->addWidget(m_lblDisclaimer, 3, 1);
  layout->addWidget(m_cmdOK, 4, 1, Qt::AlignRight);
  connect(m_cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

  Form_Load();
}

void frmAbout::Form_Load()
{
  const QString misc = QStringLiteral("MISC");
  const QString justAbout = language::text(misc, QStringLiteral("justAbout"), 339);
  const QString justRevision = language::text(misc, QStringLiteral("justRevision"), 340);
  m_cmdOK->setText(language::loadAboutTexts());
  const QString title = language::applicationTitle();
  setWindowTitle(justAbout + u' ' + title);
  m_lblVersion->setText(justRevision + u' ' + QString::fromLatin1(ServiceToolVersionText()));
  m_lblTitle->setText(title);
  m_lblDescription->setText(language::productTitle() + QStringLiteral("\r\n") +
                            QString::fromLatin1(ServiceToolVersion::companyName));
  m_lblDisclaimer->setText(language::text(misc, QStringLiteral("softwareRef"), 310) + u' ' +
                           QString::fromLatin1(ServiceToolVersion::softwarePartCode) + u' ');
  adjustSize();
}
