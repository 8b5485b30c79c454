#include "app/upgrade/Upgrade2.h"

#include "app/network/MRUComboBox.h"
#include "app/network/NetworkLookups.h"
#include "app/upgrade/DirDialog.h"
#include "app/upgrade/FirmwareNumbers.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "app/upgrade/UpgradeScaleList.h"
#include "comms/socket/DCUSocket.h"
#include "core/app/AppCore.h"
#include "core/widgets/FileDialogStart.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "platform/utl/BlkDetails.h"
#include "platform/utl/FirmwareNumber.h"
#include "platform/vertz418/VersionTables.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Lang(int category, const char* key, UINT id)
{
  return QString::fromStdString(GetLangString(category, key, id));
}

void Error(const char* key, UINT id, const std::string& more = std::string())
{
  TzMessageBox(GetLangString(3, key, id) + more, TZ_MB_OK | TZ_MB_ICONSTOP);
}

template <typename W> W* Named(W* widget, int id)
{
  widget->setObjectName(DialogControlName(id));
  return widget;
}

// The details of a firmware file; kind below 1 for no firmware file.
struct FileDetails {
  int kind = 0;
  BLKDETAILS record{};
  std::string Text(const char* field) const { return upgrade::Trimmed(field); }
  std::string Number() const { return Text(record.szFirmwareNumber); }
  std::string Family() const { return Text(record.szFamily); }
  std::string Description() const { return Text(record.szDescription); }
};

FileDetails DetailsOf(const std::string& path)
{
  FileDetails details;
  if (!path.empty())
    details.kind = GetBlkDetails(path.c_str(), details.record);
  return details;
}

void RemoveProfileValue(const char* section, const std::string& entry)
{
  auto settings = tz::CProfile::Open();
  settings->remove(tz::CProfile::Key(section, entry.c_str()));
}

// Images of the four levels: family, number, path, description.
QIcon LevelIcon(int level)
{
  static const QStyle::StandardPixmap kPixmaps[] = {QStyle::SP_ComputerIcon, QStyle::SP_DriveHDIcon,
                                                    QStyle::SP_FileIcon, QStyle::SP_FileDialogInfoView};
  return QApplication::style()->standardIcon(kPixmaps[std::clamp(level, 0, 3)]);
}

} // namespace

CUpgrade2::CUpgrade2(CUpdateWizSheet* sheet) : CUpgradePage(1040, sheet)
{
  SetCaption(Lang(20, "selectDataFiles", 7850));
  m_bootTree = Named(new QTreeWidget(this), 1473);
  m_appTree = Named(new QTreeWidget(this), 1474);
  for (QTreeWidget* tree : {m_bootTree, m_appTree}) {
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(22, 16));
  }
  m_sourceGroup = Named(new QGroupBox(this), 1349);
  m_sourceCombo = Named(new QComboBox(m_sourceGroup), 1348);
  m_sourceCombo->setEditable(true);
  m_sourceCombo->setEnabled(false);
  (new QVBoxLayout(m_sourceGroup))->addWidget(m_sourceCombo);
  m_folderCombo = Named(new CMRUComboBox(this), 1304);
  m_folderCombo->setEditable(true);
  m_firmwareCombo = Named(new CMRUComboBox(this), 1303);
  m_upgradeBootBox = Named(new QCheckBox(this), 1299);
  m_upgradeBootBox->hide();
  m_upgradeBootBox->setEnabled(false);
  m_backupProgramBox = Named(new QCheckBox(this), 1302);
  m_backupRestoreBox = Named(new QCheckBox(this), 1311);
  m_folderLabel = Named(new QLabel(this), 1448);
  m_selectLabel = Named(new QLabel(this), 1447);
  m_bootLabel = Named(new QLabel(this), 1475);
  m_appLabel = Named(new QLabel(this), 1476);
  m_browseFirmware = Named(new QPushButton(QStringLiteral("..."), this), 1209);
  m_browseFolder = Named(new QPushButton(QStringLiteral("..."), this), 1212);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_selectLabel, 0, 0, 1, 2);
  layout->addWidget(m_firmwareCombo, 1, 0);
  layout->addWidget(m_browseFirmware, 1, 1);
  layout->addWidget(m_appLabel, 2, 0);
  layout->addWidget(m_bootLabel, 2, 1);
  layout->addWidget(m_appTree, 3, 0);
  layout->addWidget(m_bootTree, 3, 1);
  layout->addWidget(m_folderLabel, 4, 0, 1, 2);
  layout->addWidget(m_folderCombo, 5, 0);
  layout->addWidget(m_browseFolder, 5, 1);
  layout->addWidget(m_backupRestoreBox, 6, 0);
  layout->addWidget(m_backupProgramBox, 6, 1);
  layout->addWidget(m_upgradeBootBox, 7, 0);
  layout->addWidget(m_sourceGroup, 8, 0, 1, 2);

  connect(m_browseFirmware, &QPushButton::clicked, this, [this] { OnBrowseFirmware(); });
  connect(m_browseFolder, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
  connect(m_upgradeBootBox, &QCheckBox::clicked, this, [this] { OnUpgradeBoot(); });
  connect(m_firmwareCombo, &QComboBox::activated, this, [this] { OnFirmwareFileChosen(); });
}

CUpgrade2::~CUpgrade2()
{
  OnDestroy();
}

BOOL CUpgrade2::OnInitDialog()
{
  m_folderLabel->setText(Lang(20, "backupFolder", 7853));
  m_sourceGroup->setTitle(Lang(20, "dataSource", 7854));
  m_backupRestoreBox->setText(Lang(20, "backupRestoreData", 7855));
  m_backupProgramBox->setText(Lang(20, "backupFlash", 7856));
  m_upgradeBootBox->setText(Lang(20, "upgradeBoot", 7857));
  m_selectLabel->setText(Lang(20, "selectBootApp", 7858));
  m_bootLabel->setText(Lang(20, "bootFiles", 7859));
  m_appLabel->setText(Lang(20, "appFiles", 7860));
  m_firmwareCombo->SetMRURegKey("Recent Blks");
  m_firmwareCombo->SetMRUValueFormat("Blk%d");
  m_firmwareCombo->LoadMRU();
  m_firmwareCombo->RefreshCtrl();
  m_firmwareCombo->setCurrentIndex(-1);
  m_folderCombo->SetMRURegKey("Recent Temp Paths");
  m_folderCombo->SetMRUValueFormat("Temp%d");
  m_folderCombo->LoadMRU();
  m_folderCombo->RefreshCtrl();
  if (m_folderCombo->count() > 0)
    m_folderCombo->setCurrentIndex(0);
  CPropertyPage::OnInitDialog();
  m_bootTree->setEnabled(m_bUpgradeBoot != 0);
  return TRUE;
}

void CUpgrade2::DoDataExchange(CDataExchange* pDX)
{
  if (pDX->m_bSaveAndValidate) {
    m_bUpgradeBoot = m_upgradeBootBox->isChecked() ? 1 : 0;
    m_bBackupProgram = m_backupProgramBox->isChecked() ? 1 : 0;
    m_bBackupRestore = m_backupRestoreBox->isChecked() ? 1 : 0;
    m_strDataSource = m_sourceCombo->currentText().trimmed().toStdString();
    m_strFirmwareFile = m_firmwareCombo->currentIndex() < 0 ? std::string()
                                                             : m_firmwareCombo->currentText().toStdString();
    m_strBackupFolder = m_folderCombo->currentText().trimmed().toStdString();
  } else {
    m_upgradeBootBox->setChecked(m_bUpgradeBoot != 0);
    m_backupProgramBox->setChecked(m_bBackupProgram != 0);
    m_backupRestoreBox->setChecked(m_bBackupRestore != 0);
  }
}

void CUpgrade2::ExpandTrees()
{
  for (QTreeWidget* tree : {m_bootTree, m_appTree})
    for (int f = 0; f < tree->topLevelItemCount(); ++f) {
      QTreeWidgetItem* family = tree->topLevelItem(f);
      family->setExpanded(true);
      for (int n = 0; n < family->childCount(); ++n)
        family->child(n)->setExpanded(true);
    }
}

void CUpgrade2::SortTrees()
{
  m_bootTree->sortItems(0, Qt::AscendingOrder);
  m_appTree->sortItems(0, Qt::AscendingOrder);
  m_firmwareCombo->setCurrentIndex(-1);
}

BOOL CUpgrade2::OnSetActive()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (m_wizSheet)
    m_wizSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  FillFirmwareTrees();
  ExpandTrees();
  SortTrees();
  m_sourceCombo->clear();
  if (!m_wizSheet || m_wizSheet->m_nRescan == 0)
    FillDataSources();
  QApplication::restoreOverrideCursor();
  return CPropertyPage::OnSetActive();
}

QTreeWidgetItem* CUpgrade2::ChildWithText(QTreeWidgetItem* parent, const QString& text) const
{
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text)
      return parent->child(i);
  return nullptr;
}

void CUpgrade2::AddFirmwareNode(QTreeWidget* tree, const QString& family, const QString& number, const QString& path,
                                const QString& description)
{
  QTreeWidgetItem* familyItem = nullptr;
  for (int i = 0; i < tree->topLevelItemCount() && !familyItem; ++i)
    if (tree->topLevelItem(i)->text(0) == family)
      familyItem = tree->topLevelItem(i);
  if (!familyItem) {
    familyItem = new QTreeWidgetItem(tree, QStringList(family));
    familyItem->setIcon(0, LevelIcon(0));
  }
  QTreeWidgetItem* numberItem = ChildWithText(familyItem, number);
  if (!numberItem) {
    numberItem = new QTreeWidgetItem(familyItem, QStringList(number));
    numberItem->setIcon(0, LevelIcon(1));
  }
  if (path.isEmpty())
    return;
  QTreeWidgetItem* pathItem = ChildWithText(numberItem, path);
  if (!pathItem) {
    pathItem = new QTreeWidgetItem(QStringList(path));
    pathItem->setIcon(0, LevelIcon(2));
    numberItem->insertChild(0, pathItem);
  }
  if (!ChildWithText(pathItem, description)) {
    auto* descriptionItem = new QTreeWidgetItem(pathItem, QStringList(description));
    descriptionItem->setIcon(0, LevelIcon(3));
  }
}

void CUpgrade2::FillFirmwareTrees()
{
  m_bootTree->clear();
  m_appTree->clear();
  if (!m_wizSheet)
    return;
  for (const upgrade::UpgradeScale& scale : upgrade::CollectScales(m_wizSheet->m_pScaleTree)) {
    const QString family = QString::fromStdString(upgrade::Trimmed(GetFamilyFromFirmwareNumber(scale.firmware)));
    std::string bootNumber;
    std::string appNumber;
    upgrade::GetBootAndAppNumbers(scale.firmware, bootNumber, appNumber);
    std::string bootPath = bootNumber;
    std::string appPath = appNumber;
    upgrade::LoadFirmwarePaths(bootPath, appPath);
    const auto check = [](const char* section, const std::string& number, std::string& path) {
      if (path.empty())
        return FileDetails();
      FileDetails details = DetailsOf(path);
      if (details.kind < 1) {
        // Gone, or no firmware file any more: forgotten for good.
        RemoveProfileValue(section, number);
        path.clear();
      } else if (GetFirmwareKey(details.Number()) != number) {
        path.clear();
      }
      return details;
    };
    const FileDetails boot = check(upgrade::kBootFilesSection, bootNumber, bootPath);
    const FileDetails app = check(upgrade::kAppFilesSection, appNumber, appPath);
    if (!bootNumber.empty())
      AddFirmwareNode(m_bootTree, family, QString::fromStdString(bootNumber), QString::fromStdString(bootPath),
                      QString::fromStdString(boot.Description()));
    if (!appNumber.empty())
      AddFirmwareNode(m_appTree, family, QString::fromStdString(appNumber), QString::fromStdString(appPath),
                      QString::fromStdString(app.Description()));
  }
}

BOOL CUpgrade2::IsFileForSelectedScales(const std::string& firmwareNumber)
{
  const std::string key = GetFirmwareKey(firmwareNumber);
  const std::string partner = GetOtherFirmware(key);
  if (!m_wizSheet)
    return FALSE;
  for (const upgrade::UpgradeScale& scale : upgrade::CollectScales(m_wizSheet->m_pScaleTree)) {
    const std::string scaleKey = GetFirmwareKey(scale.firmware);
    if (!scaleKey.empty() && (scaleKey == key || scaleKey == partner))
      return TRUE;
  }
  return FALSE;
}

void CUpgrade2::ChooseFirmwareFile(const QString& path)
{
  m_firmwareCombo->AddToMRU(path.toStdString());
  m_firmwareCombo->RefreshCtrl();
  m_firmwareCombo->setCurrentIndex(m_firmwareCombo->findText(path));
  OnFirmwareFileChosen();
}

void CUpgrade2::OnFirmwareFileChosen()
{
  UpdateData(TRUE);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  AddFirmwareFile();
  QApplication::restoreOverrideCursor();
  SortTrees();
}

void CUpgrade2::AddFirmwareFile()
{
  if (m_strFirmwareFile.empty())
    return;
  const FileDetails details = DetailsOf(m_strFirmwareFile);
  if (details.kind < 1) {
    Error("unsupportedVersion", 5525);
    return;
  }
  const std::string number = details.Number();
  const bool boot = IsBootLoader(GetTypeFromFirmwareNumber(number.c_str()));
  if (boot && !m_bUpgradeBoot) {
    Error("attemptingBootLoad", 5618);
    return;
  }
  if (!IsFileForSelectedScales(number)) {
    Error("fileNotCompatible", 5617);
    return;
  }
  const QString family = QString::fromStdString(details.Family());
  const QString key = QString::fromStdString(GetFirmwareKey(number));
  QTreeWidget* tree = boot ? m_bootTree : m_appTree;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* familyItem = tree->topLevelItem(i);
    if (familyItem->text(0) != family)
      continue;
    delete ChildWithText(familyItem, key);
    if (familyItem->childCount() == 0)
      delete familyItem;
    break;
  }
  AddFirmwareNode(tree, family, key, QString::fromStdString(m_strFirmwareFile),
                  QString::fromStdString(details.Description()));
  ExpandTrees();
}

void CUpgrade2::OnBrowseFirmware()
{
  // The folder of the firmware file chosen last, else the user's own.
  const QString last = m_firmwareCombo->currentText().trimmed();
  QFileDialog dialog(this, Lang(20, "selectBootApp", 7858),
                     StartFolderOr(last.isEmpty() ? QString() : QFileInfo(last).absolutePath()),
                     QStringLiteral("Firmware files (*.blk *.uboot);;All files (*)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  WidenDateColumn(dialog);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ChooseFirmwareFile(dialog.selectedFiles().constFirst());
}

void CUpgrade2::OnUpgradeBoot()
{
  UpdateData(TRUE);
  SaveFirmwareTree(m_bootTree, FALSE);
  SaveFirmwareTree(m_appTree, FALSE);
  m_bootTree->setEnabled(m_bUpgradeBoot != 0);
  FillFirmwareTrees();
  ExpandTrees();
  SortTrees();
}

void CUpgrade2::OnBrowseFolder()
{
  CDirDialog dialog;
  dialog.m_strTitle = Lang(4, "choosePath", 6044);
  dialog.m_strInitDir = m_folderCombo->currentText();
  if (!dialog.Browse(this))
    return;
  m_folderCombo->AddToMRU(dialog.m_strPath.toStdString());
  m_folderCombo->RefreshCtrl();
  m_folderCombo->setCurrentIndex(m_folderCombo->findText(dialog.m_strPath));
}

void CUpgrade2::SaveFirmwareTree(QTreeWidget* tree, BOOL buildSummary)
{
  const char* section = tree == m_bootTree ? upgrade::kBootFilesSection : upgrade::kAppFilesSection;
  for (int f = 0; f < tree->topLevelItemCount(); ++f) {
    QTreeWidgetItem* familyItem = tree->topLevelItem(f);
    const int family = upgrade::FamilyIndex(familyItem->text(0).toStdString());
    for (int n = 0; n < familyItem->childCount(); ++n) {
      QTreeWidgetItem* numberItem = familyItem->child(n);
      const std::string key = GetFirmwareKey(numberItem->text(0).toStdString());
      for (int p = 0; p < numberItem->childCount(); ++p) {
        QTreeWidgetItem* pathItem = numberItem->child(p);
        if (pathItem->text(0).isEmpty())
          continue;
        WriteProfileString(section, key.c_str(), pathItem->text(0).toStdString());
        if (buildSummary && family >= 0 && m_wizSheet) {
          const QString description = pathItem->childCount() > 0 ? pathItem->child(0)->text(0) : QString();
          m_wizSheet->m_summary[std::size_t(family)].append(QString::fromStdString(key) + QStringLiteral(" - ") +
                                                            pathItem->text(0) + QStringLiteral("\t - ") +
                                                            description + QStringLiteral("\r\n"));
        }
      }
    }
  }
}

BOOL CUpgrade2::FindMissingFiles(QTreeWidget* tree, QStringList& missing)
{
  const qsizetype before = missing.size();
  for (int f = 0; f < tree->topLevelItemCount(); ++f) {
    QTreeWidgetItem* familyItem = tree->topLevelItem(f);
    for (int n = 0; n < familyItem->childCount(); ++n) {
      QTreeWidgetItem* numberItem = familyItem->child(n);
      if (numberItem->childCount() == 0 || numberItem->child(0)->text(0).isEmpty())
        missing.append(numberItem->text(0) + QStringLiteral("\r\n"));
    }
  }
  return missing.size() == before;
}

void CUpgrade2::FillDataSources()
{
  if (!m_wizSheet)
    return;
  const std::vector<upgrade::UpgradeScale> scales = upgrade::CollectScalesByAddress(m_wizSheet->m_pScaleTree);
  for (const upgrade::UpgradeScale& scale : scales)
    m_sourceCombo->addItem(QString::fromStdString(scale.ip));
  m_bNoTcp = false;
  for (const upgrade::UpgradeScale& scale : scales) {
    CDCUSocket socket;
    const bool connected = !scale.ip.empty() && socket.Connect(scale.ip, CDCUSocket::kVersionPort) != 0;
    socket.Close();
    if (!connected) {
      m_bNoTcp = true;
      break;
    }
  }
  m_sourceCombo->setEnabled(m_bNoTcp);
  m_sourceCombo->setVisible(m_bNoTcp);
  m_sourceGroup->setEnabled(m_bNoTcp);
  m_sourceGroup->setVisible(m_bNoTcp);
  m_sourceGroup->setTitle(m_bNoTcp ? Lang(4, "connectSerialLead", 6069) : Lang(4, "dataSource", 6068));
  if (!m_bNoTcp)
    m_sourceCombo->setCurrentIndex(-1);
}

LRESULT CUpgrade2::OnWizardNext()
{
  QStringList missing;
  if (m_upgradeBootBox->isChecked())
    FindMissingFiles(m_bootTree, missing);
  FindMissingFiles(m_appTree, missing);
  if (!missing.isEmpty()) {
    Error("missingTargetFile", 5616, ":-\r\n" + missing.join(QString()).toStdString());
    m_firmwareCombo->setFocus();
    return -1;
  }
  if (!UpdateData(TRUE) || !m_wizSheet)
    return -1;
  for (QStringList& lines : m_wizSheet->m_summary)
    lines.clear();
  m_wizSheet->m_strDataSource.clear();
  if (m_bBackupRestore || m_bBackupProgram) {
    if (m_strBackupFolder.empty()) {
      Error("fieldIsBlank", 5551);
      m_folderCombo->setFocus();
      return -1;
    }
    QDir().mkpath(QString::fromStdString(m_strBackupFolder));
  }
  if (m_bBackupRestore) {
    if (!m_sourceCombo->isEnabled()) {
      m_strDataSource.clear();
    } else if (m_strDataSource.empty()) {
      Error("fieldIsBlank", 5551);
      m_sourceCombo->setFocus();
      return -1;
    }
  } else {
    m_strDataSource.clear();
  }
  if (m_bUpgradeBoot)
    SaveFirmwareTree(m_bootTree, TRUE);
  SaveFirmwareTree(m_appTree, TRUE);
  m_wizSheet->m_pBootTree = m_bootTree;
  m_wizSheet->m_pAppTree = m_appTree;
  m_wizSheet->m_strDataSource = m_strDataSource;
  m_wizSheet->m_strBackupFolder = m_strBackupFolder;
  m_wizSheet->m_bBackupProgram = m_bBackupProgram;
  m_wizSheet->m_bUpgradeBoot = m_bUpgradeBoot;
  m_wizSheet->m_bBackupRestore = m_bBackupRestore;
  if (m_bBackupRestore)
    CheckScaleVersions();
  return 0;
}

void CUpgrade2::CheckScaleVersions()
{
  if (!m_wizSheet)
    return;
  m_wizSheet->m_byWeightConversion = 0;
  m_wizSheet->m_byUnsupported = 0;
  for (const upgrade::UpgradeScale& scale : upgrade::CollectScales(m_wizSheet->m_pScaleTree)) {
    const std::string text = scale.item->text(0).toStdString();
    if (!CDCUSocket::IsValidIP(upgrade::JustIP(text)))
      continue;
    int scaleIndex = -1;
    {
      CDCUSocket socket;
      if (socket.Connect(scale.ip, CDCUSocket::kVersionPort))
        scaleIndex = socket.GetProtocolVersionIndex(nullptr);
      socket.Close();
    }
    if (scale.item->childCount() == 0)
      continue;
    const std::string key = GetFirmwareKey(scale.firmware);
    const std::string path = GetProfileString(upgrade::kAppFilesSection, key.c_str(), "");
    int unsupported = 0;
    const int fileIndex = GetFirmwareProtocolIndex(path, unsupported);
    m_wizSheet->m_byUnsupported = static_cast<BYTE>(unsupported);
    if (WeightNeedsConverting(scaleIndex, fileIndex))
      m_wizSheet->m_byWeightConversion = 1;
  }
}

void CUpgrade2::OnDestroy()
{
  if (m_destroyed || !IsInitialized())
    return;
  m_destroyed = true;
  if (m_firmwareCombo->currentIndex() >= 0 && !m_firmwareCombo->currentText().isEmpty())
    m_firmwareCombo->AddToMRU(m_firmwareCombo->currentText().toStdString());
  SaveFirmwareTree(m_bootTree, FALSE);
  SaveFirmwareTree(m_appTree, FALSE);
  if (!m_folderCombo->currentText().trimmed().isEmpty())
    m_folderCombo->AddToMRU(m_folderCombo->currentText().trimmed().toStdString());
}
