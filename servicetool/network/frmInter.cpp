/*
 * Builds a modal list from one refill of the interface table and hands the ticks back to that
 * table. The constructor lays out the controls and then fills the list, so the rows stay as read
 * until findOurInterfaces is called again. Row i, check box i and tick i share one index, and
 * m_shownRows bounds all three. Cancel closes the dialog without passing any ticks on.
 */
#include "servicetool/network/frmInter.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

frmInter::frmInter(QWidget* mainWindow, PcInterfaces& interfaces)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
  , m_interfaces(interfaces)
{
  setObjectName(QStringLiteral("frmInter"));
  setModal(true);
  const QString misc = QStringLiteral("MISC");
  setWindowTitle(language::text(QStringLiteral("FORM_SCAN"), QStringLiteral("interfaceList"), 358));

  QString info = language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("interfaceInfo"), 1515);
  // The text may hold CR LF line ends; the label is given plain LF.
  info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* lblInfo = new QLabel(info, this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);

  // The first column holds each row's check box.
  m_ListView1 = new QTreeWidget(this);
  m_ListView1->setObjectName(QStringLiteral("ListView1"));
  m_ListView1->setRootIsDecorated(false);
  m_ListView1->setHeaderLabels({QString(), language::text(misc, QStringLiteral("justIPAddress"), 333),
                                language::text(misc, QStringLiteral("subnetMask"), 342),
                                language::text(misc, QStringLiteral("broadcastAddr"), 343)});
  m_ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_ListView1->setMinimumWidth(460);

  const QString portDept = QStringLiteral("FORM_PORT_DEPT");
  auto* ok = new QPushButton(language::text(portDept, QStringLiteral("okPrompt"), 1055), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(language::text(portDept, QStringLiteral("cancelPrompt"), 1056), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addWidget(m_ListView1, 1);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &frmInter::cmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &frmInter::cmdCancel_Click);

  // Comes last because it fills m_ListView1, which must exist by then.
  findOurInterfaces(true);
}

void frmInter::findOurInterfaces(bool showList)
{
  const InterfaceTable::Refill refill = m_interfaces.findOurInterfaces();
  // The table is refilled even when showList is false; only the display is skipped. With
  // KeptPrevious the rows on show keep their ticks, and a list not yet filled stays empty with
  // m_shownRows at 0.
  if (!showList || refill.outcome == InterfaceTable::Outcome::KeptPrevious)
    return;
  m_ListView1->clear(); // also deletes the rows' check boxes
  // Capped at the size of the check box array, which keeps the indexing below in range; rows
  // beyond it are not listed.
  m_shownRows = int(std::min(refill.rows.size(), m_chkInterfaceEnable.size()));
  for (size_t i = 0; i < size_t(m_shownRows); ++i) {
    const InterfaceTable::ListRow& row = refill.rows[i];
    auto* item = new QTreeWidgetItem(m_ListView1, {QString(), row.address, row.mask, row.broadcast});
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("chkInterfaceEnable_%1").arg(i));
    box->setChecked(row.ticked);
    // The tree takes ownership of the box, so the array holds QPointers, which turn null once a
    // box is deleted.
    m_ListView1->setItemWidget(item, 0, box);
    m_chkInterfaceEnable[i] = box;
  }
}

void frmInter::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreForm(this, m_mainWindow);
}

void frmInter::cmdOK_Click()
{
  std::vector<bool> ticks;
  // A box that is gone counts as unticked rather than being skipped, so later ticks keep their
  // row: boxes ticked, gone, ticked give true, false, true.
  for (int i = 0; i < m_shownRows; ++i)
    ticks.push_back(m_chkInterfaceEnable[size_t(i)] && m_chkInterfaceEnable[size_t(i)]->isChecked());
  m_interfaces.table().applyTicks(ticks);
  accept();
}

void frmInter::cmdCancel_Click() { reject(); }
