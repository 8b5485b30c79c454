// Page 1 of the upgrade wizard: the scales found on the network and the
// scales to upgrade (dragged across, or added by address), at most eight.
#pragma once
#include "app/upgrade/UpgradePage.h"

#include <QString>

#include <functional>
#include <string>

class CIPAddrCtl;
class CNetTreeCtrl;
class CUDPServiceSocket;
class QCheckBox;
class QLabel;
class QPushButton;

class CUpgrade1 : public CUpgradePage {
  Q_OBJECT
public:
  static constexpr int kMaxScales = 8;
  static constexpr int kScanTimerMs = 1250;

  explicit CUpgrade1(CUpdateWizSheet* sheet);
  ~CUpgrade1() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  void OnScanNetwork();
  void OnAddScale();
  void OnRemoveScale();
  void OnTimer(UINT id);
  void ShowDetectedScales();
  LRESULT OnScaleTreeChanged(WPARAM wParam, LPARAM lParam);

  // The discovery socket: tests point it at simulated scales before the page
  // is first shown.
  CUDPServiceSocket* Socket() const { return m_pUdp; }
  CNetTreeCtrl* DetectedTree() const { return m_detected; }
  CNetTreeCtrl* UpgradeTree() const { return m_toUpgrade; }
  bool IsScanTimerRunning() const { return m_timerId != 0; }
  // Called with the discovery socket of every page made from now on (null:
  // none), before it can scan: tests keep discovery on simulated scales.
  static void SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer);

  std::string m_strIP = "0.0.0.0";
  bool m_bDeveloperFlag1;
  int m_bGang;
  int m_bUnicast = 0;

protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  void SetScanTimer(int ms);
  void KillScanTimer();
  void ShowUpgradeCount();

  CIPAddrCtl* m_ipCtrl;
  CUDPServiceSocket* m_pUdp;
  int m_nFoundBefore = 0;
  CNetTreeCtrl* m_detected;
  CNetTreeCtrl* m_toUpgrade;
  QCheckBox* m_gangBox;
  QCheckBox* m_unicastBox;
  QLabel* m_scanLabel;
  QLabel* m_detectedLabel;
  QLabel* m_upgradeLabel;
  QLabel* m_ipLabel;
  QPushButton* m_scanButton;
  QPushButton* m_removeButton;
  QPushButton* m_addButton;
  int m_timerId = 0;
};
