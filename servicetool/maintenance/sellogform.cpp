/*
 * Asks which diagnostic log is wanted and keeps the answer in m_logChoice, which the caller reads
 * through logChoice() after the dialog has closed. The constructor builds the radio buttons and
 * connects OK and Cancel to the two methods that set the choice and close the dialog. No log is
 * fetched here.
 */
#include "servicetool/maintenance/sellogform.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString formText(const char* key, int number)
{
  return language::text(QStringLiteral("FORM_DIAGNOSTICS"), QString::fromLatin1(key), number);
}

} // namespace

sellogform::sellogform(QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
{
  setObjectName(QStringLiteral("sellogform"));
  setWindowTitle(formText("chooseDiagType", 900));
  auto* frame = new QGroupBox(formText("logTypeFrame", 905), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QVBoxLayout(frame);
  // The order must match the Choice values 0 to 3, because sellogOk_Click stores the button's
  // index as the choice.
  static const std::pair<const char*, int> captions[] = {
      {"systemLogType", 901}, {"keyLogType", 902}, {"commsLogType", 903}, {"allLogsType", 904}};
  for (int i = 0; i < 4; ++i) {
    m_Option1[i] = new QRadioButton(formText(captions[i].first, captions[i].second), frame);
    m_Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    options->addWidget(m_Option1[i]);
  }

  const QString portDept = QStringLiteral("FORM_PORT_DEPT");
  auto* ok = new QPushButton(language::text(portDept, QStringLiteral("okPrompt"), 1055), this);
  ok->setObjectName(QStringLiteral("sellogOk"));
  auto* cancel = new QPushButton(language::text(portDept, QStringLiteral("cancelPrompt"), 1056), this);
  cancel->setObjectName(QStringLiteral("sellogCancel"));
  // Keeps Enter from pressing either button as the default button of the dialog.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &sellogform::sellogOk_Click);
  connect(cancel, &QPushButton::clicked, this, &sellogform::sellogCancel_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
}

void sellogform::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreSelectionForm(this, m_mainWindow);
}

// Button 2, for example, stores 2, which is CommsLog. With nothing checked the loop falls through,
// the choice is unchanged and the dialog stays open.
void sellogform::sellogOk_Click()
{
  for (int i = 0; i < 4; ++i)
    if (m_Option1[i]->isChecked()) {
      m_logChoice = i;
      accept();
      return;
    }
}

void sellogform::sellogCancel_Click()
{
  // Cancelled is 4 and SystemLog is 0, so a caller must compare with Cancelled and not treat zero
  // as no choice.
  m_logChoice = Cancelled;
  reject();
}
