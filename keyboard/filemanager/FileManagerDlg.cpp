#include "keyboard/filemanager/FileManagerDlg.h"

#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/FileSaveExtModel.h"
#include "core/widgets/SelectVerDlg.h"
#include "core/widgets/WaitCursor.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QTreeWidgetItemIterator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Text(int category, const char* key, UINT id) { return QString::fromStdString(GetLangString(category, key, id)); }

std::function<void(CUDPServiceSocket&)>& DiscoveryPreparer()
{
  static std::function<void(CUDPServiceSocket&)> preparer;
  return preparer;
}

QPushButton* Button(QWidget* parent, int id, const QString& text)
{
  auto* button = new QPushButton(text, parent);
  button->setObjectName(DialogControlName(id));
  return button;
}

QIcon StyleIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// Items the user may not tick: their check box only shows.
constexpr Qt::ItemFlags kShownOnly = Qt::ItemIsEnabled;
constexpr Qt::ItemFlags kTickable = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int kind, const QIcon& icon, bool tickable,
                         bool checked)
{
  auto* item = new QTreeWidgetItem(parent, QStringList{text});
  item->setData(0, Qt::UserRole, kind);
  item->setIcon(0, icon);
  item->setFlags(tickable ? kTickable : kShownOnly);
  if (kind != CFileManagerDlg::ITEM_DETAIL)
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

int KindOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }

} // namespace

CFileManagerDlg::CFileManagerDlg(CFileManagerModel& model, const std::string& fileName, QWidget* parent)
  : QDialog(parent), m_model(model), m_fileName(fileName), m_discovery(std::make_unique<CUDPServiceSocket>())
{
  if (DiscoveryPreparer())
    DiscoveryPreparer()(*m_discovery);
  m_scanTimer.setSingleShot(true);
  connect(&m_scanTimer, &QTimer::timeout, this, &CFileManagerDlg::OnScanTimer);
  BuildControls();
  FillKindList();
  ResetControls();

  const bool connectable = m_model.IsConnectable();
  const bool networked = m_model.IsNetworked();
  const bool records = m_model.IsSending() && connectable;
  m_recordsGroup->setEnabled(records);
  for (QRadioButton* radio : m_records)
    radio->setEnabled(records);
  for (QWidget* control : std::initializer_list<QWidget*>{m_addScale, m_scan, m_tree, m_kinds, m_address})
    control->setEnabled(networked);
  m_address->EnableWantNoIP(true);

  connect(&m_model, &CFileManagerModel::StatusChanged, this, &CFileManagerDlg::ShowStatus);
  connect(&m_model, &CFileManagerModel::ProgressChanged, this, &CFileManagerDlg::ShowProgress);
  connect(&m_model, &CFileManagerModel::CurrentRowChanged, this, &CFileManagerDlg::ShowCurrentRow);
  connect(&m_model, &CFileManagerModel::ControlsEnabled, this, &CFileManagerDlg::EnableControlsForTransfer);
  connect(&m_model, &CFileManagerModel::Finished, this, &CFileManagerDlg::End);
  OnNetScan();
}

CFileManagerDlg::~CFileManagerDlg() = default;

void CFileManagerDlg::SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer)
{
  DiscoveryPreparer() = std::move(preparer);
}

void CFileManagerDlg::BuildControls()
{
  setWindowTitle(Text(15, "fileManager", 6480));
  setObjectName(QStringLiteral("FileManagerDlg"));

  m_recordsGroup = new QGroupBox(Text(15, "records", 6481), this);
  m_recordsGroup->setObjectName(DialogControlName(IDC_RECORDS_GROUP));
  auto* recordsLayout = new QVBoxLayout(m_recordsGroup);
  const struct {
    int id;
    const char* key;
    UINT textId;
  } radios[] = {{IDC_RECORDS_ALL, "all", 6482}, {IDC_RECORDS_SELECTED, "selected", 6483},
                {IDC_RECORDS_MODIFIED, "modified", 6484}};
  for (int choice = 0; choice < 3; ++choice) {
    auto* radio = new QRadioButton(Text(15, radios[choice].key, radios[choice].textId), m_recordsGroup);
    radio->setObjectName(DialogControlName(radios[choice].id));
    radio->setChecked(choice == m_model.GetRecordChoice());
    connect(radio, &QRadioButton::toggled, this, [this, choice](bool on) {
      if (on)
        m_model.SetRecordChoice(choice);
    });
    recordsLayout->addWidget(radio);
    m_records[choice] = radio;
  }

  auto* kindsGroup = new QGroupBox(Text(15, "tables", 6485), this);
  kindsGroup->setObjectName(DialogControlName(IDC_KINDS_GROUP));
  m_kinds = new QListWidget(kindsGroup);
  m_kinds->setObjectName(DialogControlName(IDC_KINDS));
  (new QVBoxLayout(kindsGroup))->addWidget(m_kinds);
  connect(m_kinds, &QListWidget::itemChanged, this, &CFileManagerDlg::OnKindChanged);

  auto* scalesGroup = new QGroupBox(Text(15, "scales", 6486), this);
  scalesGroup->setObjectName(DialogControlName(IDC_SCALES_GROUP));
  m_tree = new QTreeWidget(scalesGroup);
  m_tree->setObjectName(DialogControlName(IDC_TREE));
  m_tree->setHeaderHidden(true);
  connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnTreeItemChanged(item); });
  m_grid = new QTableWidget(0, 2, scalesGroup);
  m_grid->setObjectName(DialogControlName(IDC_GRID));
  m_grid->setHorizontalHeaderLabels({Text(15, "scales", 6486), Text(30, "status", 6487)});
  m_grid->verticalHeader()->hide();
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The row of the scale being served is the selected one; the user selects nothing.
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::NoSelection);
  m_grid->setFocusPolicy(Qt::NoFocus);
  // The address a third, the status the rest (kept so as the grid resizes).
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->installEventFilter(this);
  m_address = new CIPAddrCtl(scalesGroup);
  m_address->setObjectName(DialogControlName(IDC_ADDRESS));
  m_addScale = Button(scalesGroup, IDC_ADD_SCALE, Text(15, "addScale", 6488));
  m_addScale->setDefault(true);
  m_scan = Button(scalesGroup, IDC_SCAN, Text(19, "scanNetwork", 7803));
  auto* scalesLayout = new QVBoxLayout(scalesGroup);
  auto* views = new QHBoxLayout;
  views->addWidget(m_tree, 1);
  views->addWidget(m_grid, 1);
  auto* adding = new QHBoxLayout;
  m_address->setMinimumWidth(m_address->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 24);
  adding->addWidget(m_address);
  adding->addWidget(m_addScale);
  adding->addWidget(m_scan);
  adding->addStretch(1);
  scalesLayout->addLayout(views, 1);
  scalesLayout->addLayout(adding);

  m_send = Button(this, IDC_SEND, Text(15, "send", 6489));
  m_receive = Button(this, IDC_RECEIVE, Text(15, "receive", 6490));
  m_saveFile = Button(this, IDC_SAVE_FILE, Text(15, "saveFile", 6491));
  m_loadFile = Button(this, IDC_LOAD_FILE, Text(15, "loadFile", 6492));
  m_cancel = Button(this, IDC_CANCEL, Text(16, "cancel", 7553));
  m_send->setEnabled(false);
  m_receive->setEnabled(false);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(DialogControlName(IDC_PROGRESS));
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(true);
  m_progress->setFormat(QString());

  auto* left = new QVBoxLayout;
  left->addWidget(m_recordsGroup);
  left->addWidget(kindsGroup, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_send, m_receive, m_saveFile, m_loadFile, m_cancel})
    buttons->addWidget(button);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(scalesGroup, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(m_progress);
  resize(860, 420);

  connect(m_send, &QPushButton::clicked, this, &CFileManagerDlg::OnSend);
  connect(m_receive, &QPushButton::clicked, this, &CFileManagerDlg::OnReceive);
  connect(m_saveFile, &QPushButton::clicked, this, &CFileManagerDlg::OnSaveFile);
  connect(m_loadFile, &QPushButton::clicked, this, &CFileManagerDlg::OnLoadFile);
  connect(m_cancel, &QPushButton::clicked, this, &CFileManagerDlg::reject);
  connect(m_addScale, &QPushButton::clicked, this, &CFileManagerDlg::OnAddScale);
  connect(m_scan, &QPushButton::clicked, this, &CFileManagerDlg::OnNetScan);
}

// ---- Data-kind list ----------------------------------------------------------------------

void CFileManagerDlg::FillKindList()
{
  const QSignalBlocker quiet(m_kinds);
  for (const CFileManagerModel::Row& row : m_model.Rows()) {
    const DataKind* kind = FindDataKind(row.type);
    auto* item = new QListWidgetItem(Text(4, kind->key, kind->textId), m_kinds);
    item->setData(Qt::UserRole, static_cast<int>(row.type));
  }
  ShowKindRows();
}

void CFileManagerDlg::ShowKindRows()
{
  const QSignalBlocker quiet(m_kinds);
  const auto& rows = m_model.Rows();
  for (int i = 0; i < m_kinds->count() && static_cast<size_t>(i) < rows.size(); ++i) {
    QListWidgetItem* item = m_kinds->item(i);
    // Receiving always takes all data: no row is the user's to change.
    item->setFlags(rows[i].enabled && m_model.IsSending() ? kTickable : kShownOnly);
    item->setCheckState(rows[i].checked ? Qt::Checked : Qt::Unchecked);
  }
}

void CFileManagerDlg::OnKindChanged(QListWidgetItem* item)
{
  m_model.SetRowChecked(m_kinds->row(item), item->checkState() == Qt::Checked);
  // The all-data row re-applies the others; a refused change is undone.
  ShowKindRows();
}

// ---- Enabling ------------------------------------------------------------------------------

void CFileManagerDlg::ResetControls()
{
  const bool send = m_model.IsSending();
  m_receive->setEnabled(!send);
  m_loadFile->setEnabled(!send);
  m_send->setEnabled(send);
  m_saveFile->setEnabled(send);
  if (!m_model.IsConnectable()) {
    m_send->setEnabled(false);
    m_receive->setEnabled(false);
  }
  m_cancel->setEnabled(true);
}

void CFileManagerDlg::EnableControlsForTransfer(bool enable)
{
  if (m_model.IsSending()) {
    m_send->setEnabled(enable);
    m_saveFile->setEnabled(enable);
  } else {
    m_receive->setEnabled(enable);
    m_loadFile->setEnabled(enable);
  }
  m_addScale->setEnabled(enable && m_model.IsNetworked());
  m_scan->setEnabled(enable && m_model.IsNetworked());
  if (enable)
    EnableSendReceiveButtons();
}

void CFileManagerDlg::EnableSendReceiveButtons()
{
  const bool any = !m_model.Scales().empty() && m_model.IsConnectable() && !IsScanning();
  m_send->setEnabled(any && m_model.IsSending());
  m_receive->setEnabled(any && !m_model.IsSending());
}

// ---- Scanning and the scale tree --------------------------------------------------------------

bool CFileManagerDlg::IsScanning() const { return m_scanTimer.isActive() || m_discovery->IsOpen(); }

void CFileManagerDlg::OnNetScan()
{
  EnableSendReceiveButtons();
  const int mode = m_model.GetLinkMode();
  if (mode == CFileManagerModel::kLinkSerial || mode == CFileManagerModel::kLinkNone) {
    PopulateTree({}, false);
    return;
  }
  if (IsScanning())
    return;
  const UDPSCANTYPE type = mode == 3 ? UDPSCAN_PROXY : UDPSCAN_SUBNETS;
  if (!m_discovery->CreateUDPService(type)) {
    m_discovery->Close();
    return;
  }
  m_listedScales = 0;
  m_scanTimer.start(kScanMs);
  m_scan->setEnabled(false);
  // The tree and grid are rebuilt when the scan ends; nothing goes before.
  m_send->setEnabled(false);
  m_receive->setEnabled(false);
}

void CFileManagerDlg::OnScanTimer()
{
  m_scanTimer.stop();
  m_discovery->Close();
  m_scan->setEnabled(!m_model.IsBusy() && m_model.IsNetworked());
  UpdateTreeData();
  EnableSendReceiveButtons();
}

void CFileManagerDlg::OnAddScale()
{
  IPADDRRECORD record;
  const bool valid = m_address->GetAddress(record, true);
  const std::string address = std::to_string(record.bytes[0]) + '.' + std::to_string(record.bytes[1]) + '.'
    + std::to_string(record.bytes[2]) + '.' + std::to_string(record.bytes[3]);
  if (valid && !IsScanning() && address != "0.0.0.0" && !m_discovery->IPAlreadyInList(address)
      && m_discovery->AddToExisting(address.c_str()))
    m_scanTimer.start(kScanMs);
  const BYTE none[4] = {0, 0, 0, 0};
  m_address->SetAddress(none);
}

void CFileManagerDlg::UpdateTreeData()
{
  if (m_discovery->MarkDuplicateIPsAndIF(1))
    TzMessageBox(GetLangString(3, "dupIpsDetected", 5536), TZ_MB_OK | TZ_MB_ICONWARNING);
  bool portsDiffer = false;
  const CPortMap& ports = m_discovery->UpdatePortList(&portsDiffer);
  PopulateTree(ports, portsDiffer);
}

std::string CFileManagerDlg::PortText(DWORD port, bool portsDiffer)
{
  const std::string text = GetLangString(6, "networkID", 6493) + " - " + std::to_string(port % 100);
  return portsDiffer ? text + " (" + std::to_string(port / 100) + "00)" : text;
}

std::string CFileManagerDlg::ScaleTypeText(BYTE letter)
{
  switch (letter) {
  case 'S': return GetLangString(6, "server", 6494);
  case 'X': return GetLangString(6, "standAlone", 6495);
  case '.': return GetLangString(4, "unknown", 6074);
  default: return GetLangString(6, "client", 6496);
  }
}

void CFileManagerDlg::PopulateTree(const CPortMap& ports, bool portsDiffer)
{
  const CWaitCursor wait;
  m_filling = true;
  m_tree->clear();
  m_listedScales = 0;
  QTreeWidgetItem* current = nullptr;
  if (ports.empty()) {
    auto* root = AddItem(nullptr, Text(4, "noScalesFound", 6032), ITEM_ROOT, StyleIcon(QStyle::SP_MessageBoxWarning),
                         false, true);
    m_tree->addTopLevelItem(root);
  } else {
    auto* root =
      AddItem(nullptr, Text(4, "connectedScales", 6038), ITEM_ROOT, StyleIcon(QStyle::SP_DriveNetIcon), false, true);
    m_tree->addTopLevelItem(root);
    const bool send = m_model.IsSending();
    for (const auto& [number, group] : ports) {
      auto* port = AddItem(root, QString::fromStdString(PortText(number, portsDiffer)), ITEM_PORT,
                           StyleIcon(QStyle::SP_DirIcon), send, false);
      for (int i = 0; i < group->m_scales.GetSize(); ++i) {
        const CScaleIPID* scale = group->m_scales[i];
        std::string text = scale->m_strIP + " " + scale->m_strAssetID;
        text.erase(text.find_last_not_of(' ') + 1);
        const bool duplicate = scale->m_nDuplicateIP != 0;
        const bool checked = !duplicate && scale->m_strIP == m_model.GetCurrentScaleIP();
        auto* item = AddItem(port, QString::fromStdString(text), ITEM_SCALE,
                             StyleIcon(duplicate ? QStyle::SP_MessageBoxCritical : QStyle::SP_ComputerIcon),
                             !duplicate, checked);
        item->setData(0, kAddressRole, QString::fromStdString(scale->m_strIP));
        if (checked)
          current = item;
        if (!duplicate)
          ++m_listedScales;
        const bool second = !scale->m_strIP2.empty()
          && (scale->m_nInterface2 != kScaleInterfaceUnknown || scale->m_nInterface == kScaleInterfaceOne);
        if (second)
          AddItem(item, QString::fromStdString(scale->m_strIP2), ITEM_DETAIL, StyleIcon(QStyle::SP_DriveNetIcon),
                  false, false);
        AddItem(item, QString::fromStdString(scale->m_strVersion), ITEM_DETAIL,
                StyleIcon(QStyle::SP_FileDialogInfoView), false, false);
        AddItem(item, QString::fromStdString(ScaleTypeText(scale->m_cReplyKind)), ITEM_DETAIL,
                StyleIcon(QStyle::SP_DesktopIcon), false, false);
      }
      port->setExpanded(true);
    }
  }
  m_tree->topLevelItem(0)->setExpanded(true);
  if (current)
    m_tree->scrollToItem(current, QAbstractItemView::PositionAtTop);
  if (m_model.IsSending())
    ShowPortChecks();
  m_filling = false;
  ScaleIPsToGrid();
}

void CFileManagerDlg::OnTreeItemChanged(QTreeWidgetItem* item)
{
  if (m_filling)
    return;
  m_filling = true;
  const bool checked = item->checkState(0) == Qt::Checked;
  if (KindOf(item) == ITEM_PORT && m_model.IsSending()) {
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->flags() & Qt::ItemIsUserCheckable)
        item->child(i)->setCheckState(0, item->checkState(0));
  } else if (KindOf(item) == ITEM_SCALE && !m_model.IsSending() && checked) {
    // One scale gives its data; choosing another drops the first.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
      if (*it != item && (KindOf(*it) == ITEM_SCALE || KindOf(*it) == ITEM_PORT))
        (*it)->setCheckState(0, Qt::Unchecked);
  }
  if (m_model.IsSending())
    ShowPortChecks();
  m_filling = false;
  ScaleIPsToGrid();
}

void CFileManagerDlg::ShowPortChecks()
{
  // A port shows ticked when every scale under it is.
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if (KindOf(*it) != ITEM_PORT)
      continue;
    bool all = (*it)->childCount() > 0;
    for (int i = 0; i < (*it)->childCount(); ++i)
      if ((*it)->child(i)->flags() & Qt::ItemIsUserCheckable)
        all = all && (*it)->child(i)->checkState(0) == Qt::Checked;
    (*it)->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<std::string> CFileManagerDlg::CheckedScales() const
{
  std::vector<std::string> ips;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if (KindOf(*it) == ITEM_SCALE && (*it)->checkState(0) == Qt::Checked)
      ips.push_back((*it)->data(0, kAddressRole).toString().toStdString());
  return ips;
}

// ---- The scale grid ---------------------------------------------------------------------------

void CFileManagerDlg::ScaleIPsToGrid()
{
  if (m_model.IsBusy())
    return;
  m_model.SetScales(CheckedScales());
  const auto& scales = m_model.Scales();
  m_grid->setRowCount(static_cast<int>(scales.size()));
  for (int row = 0; row < static_cast<int>(scales.size()); ++row) {
    auto* address = new QTableWidgetItem(QString::fromStdString(scales[row].ip));
    address->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setItem(row, 0, address);
    m_grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(scales[row].status)));
  }
  EnableSendReceiveButtons();
}

bool CFileManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_grid && event->type() == QEvent::Resize)
  {
    // A third, yet never less than a whole address.
    const int address = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 12;
    m_grid->setColumnWidth(0, std::max(m_grid->viewport()->width() / 3, address));
  }
  return QDialog::eventFilter(watched, event);
}

void CFileManagerDlg::ShowStatus(int row)
{
  if (row < 0 || row >= m_grid->rowCount() || static_cast<size_t>(row) >= m_model.Scales().size())
    return;
  const QString text = QString::fromStdString(m_model.Scales()[row].status);
  if (QTableWidgetItem* cell = m_grid->item(row, 1))
    cell->setText(text);
  else
    m_grid->setItem(row, 1, new QTableWidgetItem(text));
}

void CFileManagerDlg::ShowCurrentRow(int row)
{
  m_grid->clearSelection();
  if (row < 0 || row >= m_grid->rowCount())
    return;
  // Selected by the program: the grid's own selection mode keeps the user's clicks out.
  for (int column = 0; column < m_grid->columnCount(); ++column)
    if (QTableWidgetItem* cell = m_grid->item(row, column))
      cell->setSelected(true);
  m_grid->scrollToItem(m_grid->item(row, 0));
}

void CFileManagerDlg::ShowProgress()
{
  m_progress->setValue(std::clamp(m_model.GetProgress(), 0, 100));
  m_progress->setFormat(QString::fromStdString(m_model.GetProgressText()));
}

// ---- Commands --------------------------------------------------------------------------------

void CFileManagerDlg::OnSend()
{
  if (IsScanning())
    return;
  m_model.OnSend();
}

void CFileManagerDlg::OnReceive()
{
  if (IsScanning())
    return;
  m_model.OnReceive();
}

void CFileManagerDlg::OnSaveFile()
{
  // The generation first, then the file; either Cancel ends here.
  CSelectVerDlg generation(this);
  if (generation.exec() != QDialog::Accepted)
    return;
  const int filter = FileFilterIndexOf(m_model.GetType());
  const std::string& name = m_fileName;
  CFileSaveExtDlg save(FALSE, nullptr, name.empty() ? nullptr : name.c_str(), CFileSaveExtModel::kOverwritePrompt,
                       "All Files (*.*)|*.*||", this);
  if (save.exec() != QDialog::Accepted)
    return;
  if (m_model.SaveFile(save.GetPathName(), filter, generation.GetVersion(), generation.GetScaleType()))
    End();
}

void CFileManagerDlg::OnLoadFile()
{
  if (m_model.LoadFile())
    End();
}

void CFileManagerDlg::reject()
{
  if (!m_ending && !m_model.OnCancel())
    return;
  End();
}

void CFileManagerDlg::End()
{
  // A scan left running would keep its socket until the dialog is deleted,
  // which may be after the next file manager has started talking to scales.
  m_ending = true;
  m_scanTimer.stop();
  m_discovery->Close();
  QDialog::reject();
}
