// The "File Manager" window over CFileManagerModel: the data-kind list, the
// record choice, the tree of scales found by discovery, the grid of chosen
// scales with their status texts, and the buttons that send, receive, save
// or load. All decisions are the model's; this only shows and forwards.
#pragma once
#include "Tz418L2_export.h"
#include "comms/discovery/PortGroup.h"
#include "keyboard/filemanager/FileManagerModel.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIPAddrCtl;
class CUDPServiceSocket;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TZ418L2_EXPORT CFileManagerDlg : public QDialog {
  Q_OBJECT
public:
  // Controls; a control's objectName is DialogControlName(id).
  enum ControlId : int {
    IDC_CANCEL = 2,
    IDC_PROGRESS = 100,
    IDC_KINDS = 102,
    IDC_RECORDS_ALL = 103,
    IDC_SEND = 104,
    IDC_TREE = 105,
    IDC_RECORDS_GROUP = 106,
    IDC_KINDS_GROUP = 107,
    IDC_SCALES_GROUP = 108,
    IDC_RECEIVE = 110,
    IDC_RECORDS_MODIFIED = 1103,
    IDC_RECORDS_SELECTED = 1104,
    IDC_SCAN = 1108,
    IDC_ADD_SCALE = 1109,
    IDC_ADDRESS = 1320,
    IDC_GRID = 1323,
    IDC_SAVE_FILE = 1324,
    IDC_LOAD_FILE = 1325,
  };
  static constexpr int kScanMs = 1250;

  // What a tree item stands for (item data: Qt::UserRole).
  enum TreeItemKind : int { ITEM_ROOT = 0, ITEM_PORT = 1, ITEM_SCALE = 2, ITEM_DETAIL = 3 };
  // Item data of a scale item: its address (Qt::UserRole + 1).
  static constexpr int kAddressRole = 0x0101;

  // fileName: the name "Save File" suggests.
  CFileManagerDlg(CFileManagerModel& model, const std::string& fileName = {}, QWidget* parent = nullptr);
  ~CFileManagerDlg() override;

  CFileManagerModel& Model() { return m_model; }

  // Commands.
  void OnNetScan();
  void OnAddScale();
  void OnSend();
  void OnReceive();
  void OnSaveFile();
  void OnLoadFile();
  // The end of a scan: the found scales into tree and grid.
  void OnScanTimer();
  bool IsScanning() const;

  // The found scales (duplicates marked) into the tree, the checked ones into
  // the grid.
  void PopulateTree(const CPortMap& ports, bool portsDiffer);
  // The checked scales of the tree, in tree order.
  std::vector<std::string> CheckedScales() const;
  // The grid from the model's scales.
  void ScaleIPsToGrid();

  QTreeWidget* Tree() const { return m_tree; }
  QTableWidget* Grid() const { return m_grid; }
  QListWidget* KindList() const { return m_kinds; }
  CIPAddrCtl* AddressControl() const { return m_address; }
  CUDPServiceSocket& Discovery() { return *m_discovery; }

  // Called with the discovery socket of every dialog made from now on (null:
  // none), before it can scan: tests keep discovery on simulated scales.
  static void SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer);

  // The text of a port item; the hundreds are shown when the ports differ in them.
  static std::string PortText(DWORD port, bool portsDiffer);
  // The scale-type text of a discovery reply's type letter.
  static std::string ScaleTypeText(BYTE letter);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
  // Cancel, Escape and the close box: a running host transfer asks first.
  void reject() override;

private:
  // Every way out: the scan stops and the dialog ends.
  void End();
  void BuildControls();
  void FillKindList();
  void ShowKindRows();
  void ResetControls();
  void EnableControlsForTransfer(bool enable);
  void EnableSendReceiveButtons();
  void OnTreeItemChanged(QTreeWidgetItem* item);
  void ShowPortChecks();
  void OnKindChanged(QListWidgetItem* item);
  void ShowStatus(int row);
  void ShowCurrentRow(int row);
  void ShowProgress();
  void UpdateTreeData();

  CFileManagerModel& m_model;
  std::string m_fileName;
  std::unique_ptr<CUDPServiceSocket> m_discovery;
  QTimer m_scanTimer;
  bool m_filling = false;
  bool m_ending = false;
  int m_listedScales = 0;

  QGroupBox* m_recordsGroup = nullptr;
  QRadioButton* m_records[3] = {};
  QListWidget* m_kinds = nullptr;
  QTreeWidget* m_tree = nullptr;
  QTableWidget* m_grid = nullptr;
  QPushButton* m_send = nullptr;
  QPushButton* m_receive = nullptr;
  QPushButton* m_addScale = nullptr;
  CIPAddrCtl* m_address = nullptr;
  QPushButton* m_scan = nullptr;
  QPushButton* m_cancel = nullptr;
  QProgressBar* m_progress = nullptr;
  QPushButton* m_saveFile = nullptr;
  QPushButton* m_loadFile = nullptr;
};
