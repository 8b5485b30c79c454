/*
 * Shows one scale's properties in a modal dialog whose text is filled by signal when the enquiry
 * completes. The constructor builds the controls and connects the enquiry before anything is
 * asked. The first show event then queues startEnquiry, which labels the window and sends the
 * first enquiry; the refresh button repeats the enquiry with the same node text.
 */
#include "servicetool/network/FrmSummWindow.h"

#include "servicetool/core/DisplayText.h"
#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/frmMain.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmSummWindow::FrmSummWindow(const QString& nodeText, PropertiesEnquiry::Environment environment, QWidget* parent)
  : QDialog(parent)
  , m_nodeText(nodeText)
  , m_enquiry(new PropertiesEnquiry(std::move(environment), this))
  , m_IpAddressLabel(new QLabel(this))
  , m_txtProperty(new QPlainTextEdit(this))
  , m_Command1(new QPushButton(this))
  , m_Command2(new QPushButton(this))
  , m_Command3(new QPushButton(this))
{
  setObjectName(QStringLiteral("FrmSumm"));
  setModal(true);
  m_IpAddressLabel->setObjectName(QStringLiteral("IpAddressLabel"));
  // The node text carries an asset id that any host can send: plain text only.
  m_IpAddressLabel->setTextFormat(Qt::PlainText);
  m_txtProperty->setObjectName(QStringLiteral("txtProperty"));
  m_txtProperty->setReadOnly(true);
  m_txtProperty->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_txtProperty->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_Command1->setObjectName(QStringLiteral("Command1"));
  m_Command2->setObjectName(QStringLiteral("Command2"));
  m_Command3->setObjectName(QStringLiteral("Command3"));
  // Qt makes buttons in a dialog auto-default, so Enter would press one of them; here it must not
  // clear the text or close the window by accident.
  for (QPushButton* button : {m_Command1, m_Command2, m_Command3})
    button->setAutoDefault(false);

  const language::PropertiesWindowTexts texts = language::loadPropertiesWindowTexts();
  m_Command1->setText(texts.command1);
  m_Command2->setText(texts.command2);
  m_Command3->setText(texts.command3);
  setWindowTitle(texts.caption);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_Command1);
  buttons->addWidget(m_Command2);
  buttons->addStretch();
  buttons->addWidget(m_Command3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_IpAddressLabel);
  layout->addWidget(m_txtProperty, 1);
  layout->addLayout(buttons);
  resize(520, 420);

  connect(m_Command1, &QPushButton::clicked, this, &FrmSummWindow::Command1_Click);
  connect(m_Command2, &QPushButton::clicked, this, &FrmSummWindow::Command2_Click);
  connect(m_Command3, &QPushButton::clicked, this, &FrmSummWindow::Command3_Click);
  // The enquiry's result arrives here for the first enquiry and for each refresh, and replaces the
  // whole text instead of adding to it.
  connect(m_enquiry, &PropertiesEnquiry::completed, this,
          [this](const QString& text) { m_txtProperty->setPlainText(textForDisplay(text)); });
}

void FrmSummWindow::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Qt can deliver more than one show event to the same window, for example when it is restored
  // after being minimised; the flag keeps those from asking again.
  if (m_askedOnShow)
    return;
  // Once per opening, after the window is up: the enquiry waits inside.
  m_askedOnShow = true;
  // A zero timer runs once control is back in the event loop. With this window as its context, the
  // call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, &FrmSummWindow::startEnquiry);
}

void FrmSummWindow::startEnquiry()
{
  m_IpAddressLabel->setText(QStringLiteral("IP = ") + m_nodeText);
  // Set before the first enquiry; Command1_Click does not set it again and relies on the value
  // left here.
  m_enquiry->reportEnquiry = false;
  m_enquiry->enquireSummary(m_nodeText);
}

void FrmSummWindow::Command1_Click()
{
  m_txtProperty->clear();
  m_enquiry->enquireSummary(m_nodeText);
}

void FrmSummWindow::Command2_Click() { m_txtProperty->clear(); }

void FrmSummWindow::Command3_Click() { close(); }

namespace FrmSumm {

void openDetailsForm(frmMain& window, const QString& nodeText)
{
  // The form lives on the stack: exec returns only when it is closed, and the form and its
  // controls are destroyed on return. The main window must therefore outlive this call.
  FrmSummWindow form(nodeText, PropertiesEnquiry::mainWindowEnvironment(window), &window);
  Module3::centreForm(&form, &window);
  form.exec();
}

} // namespace FrmSumm
