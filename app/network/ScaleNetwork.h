// The network page of the communications set-up sheet: finds the scales by
// UDP discovery and shows them in a tree by scale port, lets the
// administrator pick a scale's address (from the tree, typed, or from the
// recent addresses), test the connection, restart the scale and open its
// details. All on the main thread; the page only polls the discovery socket.
#pragma once
#include "comms/socket/ScaleInfo.h"
#include "platform/pages/PropertyPage.h"
#include "platform/types/WinTypes.h"

#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class CDCUSocket;
class CIPAddrCtl;
class CMRUComboBox;
class CNetTreeCtrl;
class CUDPServiceSocket;
class QCheckBox;
class QLabel;
class QPushButton;

class CScaleNetwork : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CScaleNetwork)
public:
  static constexpr UINT IDD = 108;
  // Controls.
  static constexpr int IDC_TREE = 1201;
  static constexpr int IDC_SCAN = 1202;
  static constexpr int IDC_TEST_CONNECTION = 1204;
  static constexpr int IDC_RESULT_LINE = 1282;
  static constexpr int IDC_RECENT = 1292;
  static constexpr int IDC_UNICAST = 1315;
  static constexpr int IDC_IPADDRESS = 1320;
  static constexpr int IDC_SCAN_LINE = 1353;
  static constexpr int IDC_CONNECT_LABEL = 1438;
  static constexpr int IDC_RECENT_LABEL = 1439;
  static constexpr int IDC_RESTART = 1494;

  // Media the page is made for.
  static constexpr int kMediumEthernet = 1;
  static constexpr int kMediumModem = 3;

  static constexpr int kScanTimerMs = 1250;
  static constexpr char kRebootWarm[] = ":REBOOTWARM:";
  static constexpr char kRecentSection[] = "Recent IPs";
  static constexpr char kRecentFormat[] = "IP%d";

  // Reads "Communications" "MultiUnicast" and makes the discovery socket.
  explicit CScaleNetwork(int medium = kMediumEthernet, QWidget* parent = nullptr);
  // Writes "MultiUnicast".
  ~CScaleNetwork() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // Commands and notifications.
  void OnScan();
  void OnTimer(int timerId);
  void OnTestConnection();
  void OnRestartScale();
  void OnSelChangedTree();
  void OnSelChangeRecent();
  // pos in the tree's viewport co-ordinates.
  void OnRClickTree(const QPoint& pos);

  // The found scales: marks duplicates when checkAddresses (telling the user
  // when there are some), then fills the tree.
  void ShowResults(bool checkAddresses);
  // Test (command empty) or restart (":REBOOTWARM:") of the IP control's
  // scale.
  void RunScaleCommand(const std::string& command);
  // Connects the socket to the scale; on the command port the ":CONNECT:"
  // handshake must be answered.
  bool ConnectScale(CDCUSocket& socket, UINT port, const std::string& address);
  // The modem route to the address (modem medium only); false when it failed.
  bool AddRoute(const std::string& address);

  int GetMedium() const { return m_medium; }
  const std::string& GetSelectedAddress() const { return m_strSelectedIP; }
  const std::string& GetIPAddress() const { return m_strIPAddress; }
  bool GetUnicastScan() const { return m_bUnicast; }
  // The selected address, also the IP control's.
  void SetSelectedAddress(const std::string& address);
  bool IsScanning() const;

  CUDPServiceSocket& GetDiscovery() { return *m_pDiscovery; }
  CNetTreeCtrl* GetTree() const { return m_tree; }
  CMRUComboBox* GetRecentCombo() const { return m_recent; }
  CIPAddrCtl* GetIPControl() const { return m_ipControl; }
  QString GetScanLine() const;
  QString GetResultLine() const;

  // The scale's ports: text commands and version query (simulated scales
  // listen elsewhere).
  void SetScalePorts(UINT commandPort, UINT versionPort);
  // Opens the details of a scale (default: the modal details dialog).
  void SetDetailsOpener(std::function<void(const std::string&)> opener) { m_detailsOpener = std::move(opener); }
  // Where the page tells the main frame's connection pane its text (leaving
  // the page without a scale); the program sets it once.
  static void SetConnectionPaneSink(std::function<void(const std::string&)> sink);
  // Called with the discovery socket of every page made from now on (null:
  // none), before it can scan: tests keep discovery on simulated scales.
  static void SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer);

  // The information shown by a connection test: "connectedTo", the address,
  // two line feeds, then the record's texts at bytes 34 and 137, each read
  // only within the record and up to its NUL.
  static std::string ConnectionTestText(const std::string& address, const SCALETZ418INFO& info);

protected:
  // The outside route tool; this build has none.
  virtual int RouteAdd(const std::string& address);

private:
  void BuildControls();
  void ShowDataInControls();
  void SelectFirstRecent();

  int m_medium;
  bool m_bUnicast = false;
  std::string m_strIPAddress;
  std::string m_strSelectedIP;
  UINT m_nCommandPort;
  UINT m_nVersionPort;
  std::unique_ptr<CUDPServiceSocket> m_pDiscovery;
  QTimer m_scanTimer;
  std::function<void(const std::string&)> m_detailsOpener;

  CNetTreeCtrl* m_tree = nullptr;
  CMRUComboBox* m_recent = nullptr;
  CIPAddrCtl* m_ipControl = nullptr;
  QCheckBox* m_unicastBox = nullptr;
  QPushButton* m_scanButton = nullptr;
  QPushButton* m_testButton = nullptr;
  QPushButton* m_restartButton = nullptr;
  QLabel* m_resultLine = nullptr;
  QLabel* m_scanLine = nullptr;
};
