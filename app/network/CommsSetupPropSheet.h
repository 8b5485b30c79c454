// The communications set-up sheet: how the support tool reaches a scale
// (serial line, Ethernet, modem route or nothing), then the serial port or
// the scale's address. Only the pages of the chosen medium are on it.
//
// The main frame makes it with its caption, calls AddPages, runs it with
// DoModal and, after TZ_IDOK, calls SaveSettings and takes GetMedia and
// GetScaleIP. The "Communications" values change only through SaveSettings;
// the serial page writes "DCU Settings" when the sheet (and with it the page)
// is destroyed, after OK or Cancel alike.
#pragma once
#include "platform/pages/ModalPropertySheet.h"

#include <QString>

#include <memory>
#include <string>

class CDCUSet;
class CNetUtlDlg;
class CPropertyPage;
class CSelectMedia;
class QCheckBox;

class CCommsSetupPropSheet : public CModalPropertySheet {
  Q_OBJECT
public:
  // Media, as "Communications" "Media" stores them.
  static constexpr int kMediaSerial = 0;
  static constexpr int kMediaEthernet = 1;
  static constexpr int kMediaNothing = 2;
  static constexpr int kMediaModem = 3;

  // Control numbers of the sheet's own controls.
  static constexpr int kDontDisplayId = 10;

  // Reads the "Communications" values and the scale type; probes Windows
  // Sockets 2.0. Scale type 2 has no serial or modem medium: those become 2.
  explicit CCommsSetupPropSheet(const QString& caption, QWidget* parent = nullptr);
  // Deletes the pages (the serial page then writes "DCU Settings").
  ~CCommsSetupPropSheet() override;

  // Asks whether a modem is installed (a stored modem medium without one
  // becomes Ethernet) and makes the four pages.
  void AddPages();
  // Writes "Prompt At Start", "Media" and "Scale Connection IP".
  void SaveSettings() const;

  int GetMedia() const { return m_media; }
  // The network page's address when it is left ("0.0.0.0": no scale).
  std::string GetScaleIP() const { return m_scaleIP; }
  void SetScaleIP(const std::string& address) { m_scaleIP = address; }
  // True when the main frame is to show the sheet at start-up.
  bool PromptAtStart() const { return !m_dontDisplay; }
  int GetScaleType() const { return m_scaleType; }
  bool IsModemInstalled() const { return m_modemInstalled; }
  bool IsWinsock2Present() const { return m_winsock2; }

  // The medium page's choice: the sheet's medium becomes it and the pages
  // are arranged for it.
  void SetMedia(int medium);
  // Takes every page but the medium page off the sheet and puts the pages of
  // medium after it; the network page is made anew for Ethernet and modem.
  // With two or more pages the second becomes the active one. Called while
  // the medium page is the active one.
  void ArrangePages(int medium);
  // The do-not-display box was clicked.
  void OnDontDisplay(bool checked);

  // The pages (null until AddPages; the network page also while the pages
  // are arranged for neither Ethernet nor modem).
  CSelectMedia* GetMediaPage() const { return m_mediaPage.get(); }
  CDCUSet* GetSerialPage() const { return m_serialPage.get(); }
  CNetUtlDlg* GetNetUtlPage() const { return m_netUtlPage.get(); }
  CPropertyPage* GetNetworkPage() const { return m_networkPage.get(); }
  QCheckBox* GetDontDisplayBox() const { return m_dontDisplayBox; }

protected:
  // Whether the PC has a modem for dial-up; asked by AddPages.
  virtual bool QueryModemInstalled() const;
  // Tests stand in for a PC without Windows Sockets 2.0.
  void SetWinsock2Present(bool present) { m_winsock2 = present; }

  void showEvent(QShowEvent* event) override;

private:
  // Texts, buttons and the do-not-display box, then the pages of the medium;
  // once, before the sheet is first shown.
  void OnInitDialog();
  // A new network page for medium (Ethernet or modem).
  std::unique_ptr<CPropertyPage> MakeNetworkPage(int medium);
  // Takes every page off the sheet without activating another on the way.

  bool m_dontDisplay = false;
  int m_media = kMediaEthernet;
  std::string m_scaleIP;
  int m_scaleType = 0;
  bool m_modemInstalled = false;
  bool m_winsock2 = true;
  bool m_initialised = false;

  std::unique_ptr<CSelectMedia> m_mediaPage;
  std::unique_ptr<CPropertyPage> m_networkPage;
  std::unique_ptr<CNetUtlDlg> m_netUtlPage;
  std::unique_ptr<CDCUSet> m_serialPage;

  QCheckBox* m_dontDisplayBox = nullptr;
};
