/*
 * Shows four firmware operations as radio buttons and keeps the chosen one in m_softwareOperation.
 * Both dialogs share all of the code; an option table and the m_lkFamily flag make the difference.
 * Each row of the table supplies a button's text and the operation that OK stores for it. OK is
 * driven by the event filter and has no clicked connection, while Cancel uses the ordinary signal.
 */
#include "servicetool/maintenance/selSoftform.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("SOFTWARE_MANAGE");

// Option texts and the operation each one chooses.
constexpr std::array<selSoftform::OptionRow, selSoftform::optionCount> kStandardOptions{{
    {"programNewSoftware", 463, selSoftform::ProgramFirmware},
    {"recallAppSoftware", 464, selSoftform::RecallApplication},
    {"recallBootSoftware", 465, selSoftform::RecallBootLoader},
    {"queryFirmwareTypeLK", 472, selSoftform::QueryFileFirmware},
}};
// The dialogs hold a reference to their table, so a table must outlive them, as these
// namespace-scope constants do. The same index can mean different operations: row 1 programs a
// packaged file here but recalls the application in the standard table.
constexpr std::array<selSoftform::OptionRow, selSoftform::optionCount> kLkOptions{{
    {"programNewAppIntoLK", 469, selSoftform::ProgramFirmware},
    {"programNewPrxIntoLK", 470, selSoftform::ProgramPackagedFile},
    {"recallAppFromLK", 471, selSoftform::RecallApplication},
    {"queryFirmwareTypeLK", 472, selSoftform::QueryFileFirmware},
}};
// Index of the file query row, which must stay last: build() disables the rows before it, 0 to 2,
// when no scale is connected.
constexpr int kQueryOption = 3;

} // namespace

// Passing true for scaleConnected has no effect on this dialog, since build() disables options for
// the LK family alone.
selSoftform::selSoftform(QWidget* mainWindow)
  : selSoftform(kStandardOptions, false, true, mainWindow)
{
}

selSoftform::selSoftform(const OptionTable& table, bool lkFamily, bool scaleConnected, QWidget* mainWindow)
  : QDialog(mainWindow)
  , m_table(table)
  , m_lkFamily(lkFamily)
  , m_mainWindow(mainWindow)
{
  setObjectName(lkFamily ? QStringLiteral("selSoftformLK") : QStringLiteral("selSoftform"));
  setModal(true);
  build(scaleConnected);
}

void selSoftform::build(bool scaleConnected)
{
  const QString title = language::text(kSection, QStringLiteral("chooseSoftwareOp"), 462);
  setWindowTitle(title);

  m_Frame1 = new QGroupBox(m_lkFamily ? title : language::text(kSection, QStringLiteral("manageSoftFrame"), 466), this);
  m_Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QVBoxLayout(m_Frame1);
  for (int i = 0; i < optionCount; ++i) {
    m_options[i] = new QRadioButton(language::text(kSection, QString::fromLatin1(m_table[i].key), m_table[i].number),
                                    m_Frame1);
    m_options[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    options->addWidget(m_options[i]);
  }
  if (m_lkFamily && !scaleConnected) {
    for (int i = 0; i < kQueryOption; ++i)
      m_options[i]->setEnabled(false);
    m_options[kQueryOption]->setChecked(true);
  }

  m_selSoftOK = new QPushButton(QStringLiteral("OK"), this);
  m_selSoftOK->setObjectName(QStringLiteral("selSoftOK"));
  m_selSoftCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_selSoftCancel->setObjectName(QStringLiteral("selSoftCancel"));
  // No default button: Enter must not reach OK through the dialog either.
  for (QPushButton* button : {m_selSoftOK, m_selSoftCancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  // The filter sees events before the button does. Connecting clicked as well would let the
  // keyboard trigger OK.
  m_selSoftOK->installEventFilter(this);
  connect(m_selSoftCancel, &QPushButton::clicked, this, &selSoftform::selSoftCancel_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_selSoftOK);
  buttons->addWidget(m_selSoftCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Frame1);
  layout->addLayout(buttons);
}

void selSoftform::showEvent(QShowEvent* event)
{
  // Each showing starts with nothing chosen, so closing by the frame chooses nothing.
  m_softwareOperation = NoOperation;
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreSelectionForm(this, m_mainWindow);
}

// A release can reach the button after the pointer was dragged off it, so the position is tested
// against the button's own rectangle, and dragging away abandons the click. Because the filter
// runs ahead of the button, it has to check for itself that the button is enabled. The event is
// then passed on so the button can leave its pressed state.
bool selSoftform::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_selSoftOK && event->type() == QEvent::MouseButtonRelease && m_selSoftOK->isEnabled()) {
    const auto* release = static_cast<QMouseEvent*>(event);
    if (m_selSoftOK->rect().contains(release->position().toPoint()))
      selSoftOK_Click();
  }
  return QDialog::eventFilter(watched, event);
}

void selSoftform::selSoftOK_Click()
{
  for (int i = 0; i < optionCount; ++i)
    if (m_options[i]->isChecked()) {
      m_softwareOperation = m_table[i].operation;
      accept();
      return;
    }
  // The standard dialog instead closes as accepted with NoOperation, so its caller must check
  // softwareOperation() and not just the result of the dialog.
  if (m_lkFamily)
    return;
  m_softwareOperation = NoOperation;
  accept();
}

void selSoftform::selSoftCancel_Click()
{
  m_softwareOperation = NoOperation;
  reject();
}

selSoftformLK::selSoftformLK(bool scaleConnected, QWidget* mainWindow)
  : selSoftform(kLkOptions, true, scaleConnected, mainWindow)
{
}
