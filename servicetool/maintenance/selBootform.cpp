/*
 * Asks for a kind of reboot and holds the answer in m_rebootChoice for the caller to read once the
 * dialog has closed. The constructor builds four radio buttons, and OK turns the checked one into
 * a Choice value, for two of them after a further Yes/No question. Nothing is sent to a scale from
 * here.
 */
#include "servicetool/maintenance/selBootform.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("FORM_SCL_REBOOT");

QString formText(const char* key, int number) { return language::text(kSection, QString::fromLatin1(key), number); }

// Yes/No with the question icon; Yes goes on.
bool confirmed(const char* questionKey, int questionNumber, const char* titleKey, int titleNumber)
{
  const QString question = language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"),
                                                   QString::fromLatin1(questionKey), questionNumber);
  // No is the default button, so pressing Enter without reading declines the reboot.
  return servicePrompt().messageBox(question, MsgIcon::Question, MsgButtons::YesNoDefaultNo,
                                    formText(titleKey, titleNumber)) == MsgResult::Yes;
}

} // namespace

selBootform::selBootform(int scaleCpuType, QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
{
  setObjectName(QStringLiteral("selBootform"));
  setWindowTitle(formText("chooseRebootType", 1000));
  m_Frame1 = new QGroupBox(formText("scaleRebootFrame", 1005), this);
  m_Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QVBoxLayout(m_Frame1);
  // Row order matters: bootOk_Click tests the buttons by index, and row 2 is the one that may be
  // disabled below.
  static const std::pair<const char*, int> captions[] = {
      {"warmRebootType", 1001}, {"coldRebootType", 1002}, {"bootLoaderBootType", 1003}, {"factoryRebootType", 1004}};
  for (int i = 0; i < 4; ++i) {
    m_Option1[i] = new QRadioButton(formText(captions[i].first, captions[i].second), m_Frame1);
    m_Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    options->addWidget(m_Option1[i]);
  }
  m_Option1[2]->setEnabled(scaleCpuType != noBootLoaderCpuType);

  const QString portDept = QStringLiteral("FORM_PORT_DEPT");
  auto* ok = new QPushButton(language::text(portDept, QStringLiteral("okPrompt"), 1055), this);
  ok->setObjectName(QStringLiteral("bootOk"));
  auto* cancel = new QPushButton(language::text(portDept, QStringLiteral("cancelPrompt"), 1056), this);
  cancel->setObjectName(QStringLiteral("bootCancel"));
  // QDialog would otherwise let one of these act as the default button, and Enter elsewhere in the
  // dialog would press it.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &selBootform::bootOk_Click);
  connect(cancel, &QPushButton::clicked, this, &selBootform::bootCancel_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Frame1);
  layout->addLayout(buttons);
}

void selBootform::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreSelectionForm(this, m_mainWindow);
}

// With nothing checked the dialog stays open. Answering No to a question stores Cancelled but
// still ends in accept(), so a caller must go by rebootChoice() and not by the dialog's result
// code.
void selBootform::bootOk_Click()
{
  if (m_Option1[0]->isChecked())
    m_rebootChoice = Warm;
  else if (m_Option1[1]->isChecked())
    m_rebootChoice = confirmed("queryColdBoot", 1513, "coldRebootTitle", 1006) ? Cold : Cancelled;
  else if (m_Option1[2]->isChecked())
    m_rebootChoice = BootLoader;
  else if (m_Option1[3]->isChecked())
    m_rebootChoice = confirmed("queryFactoryReset", 1514, "factoryRebootTitle", 1007) ? FactoryReset : Cancelled;
  else
    return;
  accept();
}

void selBootform::bootCancel_Click()
{
  m_rebootChoice = Cancelled;
  reject();
}
