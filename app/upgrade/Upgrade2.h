// Page 2 of the upgrade wizard: the firmware files the selected scales need
// (the file last chosen for each firmware number is offered again), the
// backup folder and options, and the data source when some scale cannot be
// reached on its data port. Next stores the choices in the sheet.
#pragma once
#include "app/upgrade/UpgradePage.h"

#include <QString>
#include <QStringList>

#include <string>

class CMRUComboBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CUpgrade2 : public CUpgradePage {
  Q_OBJECT
public:
  explicit CUpgrade2(CUpdateWizSheet* sheet);
  ~CUpgrade2() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void OnDestroy();

  void FillFirmwareTrees();
  void AddFirmwareFile();
  void OnFirmwareFileChosen();
  void OnBrowseFirmware();
  void OnBrowseFolder();
  void OnUpgradeBoot();
  void SaveFirmwareTree(QTreeWidget* tree, BOOL buildSummary);
  BOOL FindMissingFiles(QTreeWidget* tree, QStringList& missing);
  BOOL IsFileForSelectedScales(const std::string& firmwareNumber);
  void AddFirmwareNode(QTreeWidget* tree, const QString& family, const QString& number, const QString& path,
                       const QString& description);
  void CheckScaleVersions();
  void FillDataSources();
  // The page's own WM_APP+1: sorts both trees' families, no firmware selected.
  void SortTrees();

  // Chooses a firmware file as the combo would (tests, and the browse button).
  void ChooseFirmwareFile(const QString& path);

  QTreeWidget* BootTree() const { return m_bootTree; }
  QTreeWidget* AppTree() const { return m_appTree; }
  CMRUComboBox* FirmwareCombo() const { return m_firmwareCombo; }
  CMRUComboBox* FolderCombo() const { return m_folderCombo; }
  QComboBox* SourceCombo() const { return m_sourceCombo; }
  QGroupBox* SourceGroup() const { return m_sourceGroup; }

  int m_bUpgradeBoot = 0;
  int m_bBackupProgram = 0;
  int m_bBackupRestore = 1;
  std::string m_strDataSource;
  std::string m_strFirmwareFile;
  std::string m_strBackupFolder;
  bool m_bNoTcp = false;

private:
  void ExpandTrees();
  QTreeWidgetItem* ChildWithText(QTreeWidgetItem* parent, const QString& text) const;

  QTreeWidget* m_bootTree;
  QTreeWidget* m_appTree;
  QGroupBox* m_sourceGroup;
  QComboBox* m_sourceCombo;
  CMRUComboBox* m_folderCombo;
  CMRUComboBox* m_firmwareCombo;
  QCheckBox* m_upgradeBootBox;
  QCheckBox* m_backupProgramBox;
  QCheckBox* m_backupRestoreBox;
  QLabel* m_folderLabel;
  QLabel* m_selectLabel;
  QLabel* m_bootLabel;
  QLabel* m_appLabel;
  QPushButton* m_browseFirmware;
  QPushButton* m_browseFolder;
  bool m_destroyed = false;
};
