/*
 * Edits a port number that belongs to the caller, through a reference held as long as the dialog
 * lives, so the caller's variable must outlive it. Each showing writes the current number into the
 * text box; OK or Enter checks the text and stores the result straight back. The dialog is
 * accepted only when that result is not -1, and otherwise stays open.
 */
#include "servicetool/network/hostPortForm.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/network/PortNumberCheck.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

hostPortForm::hostPortForm(QWidget* mainWindow, int& hostPortNumber)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
  , m_hostPortNumber(hostPortNumber)
{
  // This dialog's texts are its own, not the language file's.
  setObjectName(QStringLiteral("hostPortForm"));
  setModal(true);
  setWindowTitle(QStringLiteral("New PC Host Port Number"));

  auto* frame = new QGroupBox(QStringLiteral("Enter New PC Host Port Number"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setToolTip(QStringLiteral("Modify the boards default Scale Port number"));
  auto* label = new QLabel(
      QStringLiteral("This is the Ethernet Port number the RVM board will use to communicate with the Host PC."
                     "                        This port number is the port number the TZ733 PC application will "
                     "use. (Normal Default is 3001)"),
      frame);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  m_Text1 = new QLineEdit(frame);
  m_Text1->setObjectName(QStringLiteral("Text1"));
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(label);
  frameLayout->addWidget(m_Text1);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the text box
  // would then click one of them as well as run Command1_Click through returnPressed.
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &hostPortForm::Command1_Click);
  connect(cancel, &QPushButton::clicked, this, &hostPortForm::Command2_Click);
  connect(m_Text1, &QLineEdit::returnPressed, this, &hostPortForm::Command1_Click);
}

void hostPortForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreForm(this, m_mainWindow);
  // The number as a signed-number text: a blank where a minus would stand.
  m_Text1->setText((m_hostPortNumber < 0 ? QString() : QStringLiteral(" ")) + QString::number(m_hostPortNumber));
  // With everything selected, the first typed digit replaces the whole text, the leading blank
  // included.
  m_Text1->selectAll();
  m_Text1->setFocus();
}

void hostPortForm::Command1_Click()
{
  // Stored before it is tested, so a refused text overwrites the caller's number with -1. Cancel
  // does not bring the old number back: 3001, a refused text and then Cancel leave -1.
  m_hostPortNumber = Module3::checkPortNumber(m_Text1->text());
  if (m_hostPortNumber != -1)
    accept();
}

void hostPortForm::Command2_Click() { reject(); }
