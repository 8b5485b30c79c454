/*
 * Lets the user pick a scale by typing, from the recent list or from a tree of scales found by a
 * network scan, and test or restart it. m_strIPAddress mirrors the address field, while
 * m_strSelectedIP is the choice handed to the property sheet when the page is left; UpdateData
 * moves values between members and controls. OnScan opens the discovery socket and starts a
 * single-shot timer, and OnTimer collects the results and closes the socket. Test and restart
 * share RunScaleCommand, which opens short-lived sockets through ConnectScale after AddRoute has
 * agreed.
 */
#include "app/network/ScaleNetwork.h"

#include "app/gui/BalloonHelp.h"
#include "app/network/CommsSetupPropSheet.h"
#include "app/network/DlgControls.h"
#include "app/network/MRUComboBox.h"
#include "app/network/NetTreeCtrl.h"
#include "app/network/NetworkLookups.h"
#include "app/network/ScaleDetailsDlg.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "comms/socket/DCUSocket.h"
#include "comms/socket/ScaleCommands.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

TZ_IMPLEMENT_DYNCREATE(CScaleNetwork, CPropertyPage)

namespace {

constexpr char kCommsSection[] = "Communications";
constexpr char kMultiUnicastEntry[] = "MultiUnicast";
constexpr int kScanTimerId = 1;

constexpr std::array<ControlText, 6> kPageTexts{{
  {CScaleNetwork::IDC_SCAN, "scan", 6562},
  {CScaleNetwork::IDC_RESTART, "restartScale", 6583},
  {CScaleNetwork::IDC_TEST_CONNECTION, "testConnection", 6563},
  {CScaleNetwork::IDC_CONNECT_LABEL, "connectToScaleIP", 6561},
  {CScaleNetwork::IDC_RECENT_LABEL, "recentIps", 6563},
  {CScaleNetwork::IDC_UNICAST, "unicastScan", 6584},
}};

// Held in a function's static variable, so it exists from the first call on and one sink serves
// all pages.
std::function<void(const std::string&)>& ConnectionPaneSink()
{
  static std::function<void(const std::string&)> sink;
  return sink;
}

// Read by the constructor, so a preparer set later affects only pages built after that.
std::function<void(CUDPServiceSocket&)>& DiscoveryPreparer()
{
  static std::function<void(CUDPServiceSocket&)> preparer;
  return preparer;
}

// The address part of a scale item's text (address, blank, asset text).
std::string JustIP(const std::string& text)
{
  return text.substr(0, text.find(' '));
}

// A record text from offset up to its NUL, read at most up to limit bytes of
// the record: the record is the scale's, and its texts need not end.
std::string RecordText(const SCALETZ418INFO& info, std::size_t offset, std::size_t limit)
{
  const auto* bytes = reinterpret_cast<const char*>(&info);
  std::size_t length = 0;
  // The limit is tested before the byte is read, so a text without a NUL stops at the limit. An
  // offset at or past the limit gives an empty text.
  while (offset + length < limit && bytes[offset + length] != '\0')
    ++length;
  return std::string(bytes + offset, length);
}

} // namespace

CScaleNetwork::CScaleNetwork(int medium, QWidget* parent)
  : CPropertyPage(IDD, 0, parent), m_medium(medium), m_strIPAddress(kNoScaleAddress),
    m_nCommandPort(CDCUSocket::kTextCommandPort), m_nVersionPort(CDCUSocket::kVersionPort),
    m_pDiscovery(std::make_unique<CUDPServiceSocket>())
{
  SetCaption(QString::fromStdString(medium == kMediumModem ? GetLangString(6, "modem", 6087)
                                                          : GetLangString(6, "ethernet", 6088)));
  m_bUnicast = GetProfileInt(kCommsSection, kMultiUnicastEntry, 0) != 0;
  // The preparer gets the discovery socket before the first scan can open it.
  if (DiscoveryPreparer())
    DiscoveryPreparer()(*m_pDiscovery);
  m_scanTimer.setSingleShot(true);
  connect(&m_scanTimer, &QTimer::timeout, this, [this] { OnTimer(kScanTimerId); });
  BuildControls();
}

CScaleNetwork::~CScaleNetwork()
{
  m_scanTimer.stop();
  // Saves the member, not the check box, so a tick counts only once UpdateData(TRUE) has read it.
  // RunScaleCommand also clears the member.
  WriteProfileInt(kCommsSection, kMultiUnicastEntry, m_bUnicast ? 1 : 0);
}

void CScaleNetwork::BuildControls()
{
  // Returns the plain QWidget pointer, so each caller casts back to the type it has just created;
  // the two must match, since static_cast does not check.
  auto named = [](QWidget* widget, int id) {
    widget->setObjectName(DialogControlName(id));
    return widget;
  };
  auto* connectLabel = static_cast<QLabel*>(named(new QLabel(this), IDC_CONNECT_LABEL));
  m_ipControl = static_cast<CIPAddrCtl*>(named(new CIPAddrCtl(this), IDC_IPADDRESS));
  auto* recentLabel = static_cast<QLabel*>(named(new QLabel(this), IDC_RECENT_LABEL));
  m_recent = static_cast<CMRUComboBox*>(named(new CMRUComboBox(this), IDC_RECENT));
  m_testButton = static_cast<QPushButton*>(named(new QPushButton(this), IDC_TEST_CONNECTION));
  m_restartButton = static_cast<QPushButton*>(named(new QPushButton(this), IDC_RESTART));
  m_unicastBox = static_cast<QCheckBox*>(named(new QCheckBox(this), IDC_UNICAST));
  m_scanButton = static_cast<QPushButton*>(named(new QPushButton(this), IDC_SCAN));
  m_tree = static_cast<CNetTreeCtrl*>(named(new CNetTreeCtrl(this), IDC_TREE));
  m_resultLine = static_cast<QLabel*>(named(new QLabel(this), IDC_RESULT_LINE));
  m_scanLine = static_cast<QLabel*>(named(new QLabel(this), IDC_SCAN_LINE));
  // The address field has no size of its own: as tall as the combo below it.
  m_ipControl->setMinimumSize(160, m_recent->sizeHint().height());
  m_ipControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_tree->setMinimumSize(300, 220);
  // Without this policy the tree would not emit customContextMenuRequested, and OnRClickTree would
  // not run.
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* left = new QVBoxLayout;
  left->addWidget(connectLabel);
  left->addWidget(m_ipControl);
  left->addSpacing(8);
  left->addWidget(recentLabel);
  left->addWidget(m_recent);
  left->addSpacing(8);
  left->addWidget(m_testButton);
  left->addWidget(m_restartButton);
  left->addStretch(1);
  left->addWidget(m_unicastBox);
  left->addWidget(m_scanButton);

  auto* right = new QVBoxLayout;
  right->addWidget(m_tree, 1);
  right->addWidget(m_resultLine);
  right->addWidget(m_scanLine);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  connect(m_scanButton, &QPushButton::clicked, this, [this] { OnScan(); });
  connect(m_testButton, &QPushButton::clicked, this, [this] { OnTestConnection(); });
  connect(m_restartButton, &QPushButton::clicked, this, [this] { OnRestartScale(); });
  // The activated signal comes only from a user's choice, so setCurrentIndex in SelectFirstRecent
  // does not land in OnSelChangeRecent.
  connect(m_recent, qOverload<int>(&QComboBox::activated), this, [this] { OnSelChangeRecent(); });
  // This signal also comes when code changes or clears the tree, which is why OnSelChangedTree
  // accepts a missing current item.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChangedTree(); });
  connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { OnRClickTree(pos); });
}

void CScaleNetwork::SetScalePorts(UINT commandPort, UINT versionPort)
{
  m_nCommandPort = commandPort;
  m_nVersionPort = versionPort;
}

void CScaleNetwork::SetConnectionPaneSink(std::function<void(const std::string&)> sink)
{
  ConnectionPaneSink() = std::move(sink);
}

void CScaleNetwork::SetDiscoveryPreparer(std::function<void(CUDPServiceSocket&)> preparer)
{
  DiscoveryPreparer() = std::move(preparer);
}

QString CScaleNetwork::GetScanLine() const
{
  return m_scanLine->text();
}

QString CScaleNetwork::GetResultLine() const
{
  return m_resultLine->text();
}

bool CScaleNetwork::IsScanning() const
{
  return m_scanTimer.isActive();
}

BOOL CScaleNetwork::OnInitDialog()
{
  ApplyControlTexts(this, 6, kPageTexts);
  m_ipControl->SetErrorMessage(GetLangString(4, "errorRange", 6118).c_str(),
                               GetLangString(3, "ipNotValid", 5535).c_str());
  // The section and the value format are set before LoadMRU, and the control is filled only after
  // the list is loaded.
  m_recent->SetMRURegKey(kRecentSection);
  m_recent->SetMRUValueFormat(kRecentFormat);
  m_recent->LoadMRU();
  m_recent->RefreshCtrl();
  m_tree->SetImages();
  // The sheet's medium replaces the one given to the constructor. It must be known before OnScan
  // below, which picks the scan type by it.
  if (auto* sheet = dynamic_cast<CCommsSetupPropSheet*>(GetSheet()))
    m_medium = sheet->GetMedia();
  // Serves as a mark: SelectFirstRecent leaves it alone when the list is empty, and the test below
  // then looks for another address.
  m_strSelectedIP = kNoScaleAddress;
  SelectFirstRecent();
  // Without a recent address (a first start) the page shows the address the
  // program connects to, which the status bar names, not "no scale".
  if (m_strSelectedIP == kNoScaleAddress) {
    std::string programAddress = GetProfileString(kCommsSection, "Scale Connection IP", GetDefaultScaleIP());
    if (auto* sheet = dynamic_cast<CCommsSetupPropSheet*>(GetSheet()))
      programAddress = sheet->GetScaleIP();
    m_strSelectedIP = programAddress.empty() || programAddress == kNoScaleAddress ? GetDefaultScaleIP() : programAddress;
  }
  // Set before the base class call and the scan, because OnScan begins by reading the page's
  // values with UpdateData(TRUE).
  m_strIPAddress = m_strSelectedIP;
  CPropertyPage::OnInitDialog();
  OnScan();
  return TRUE;
}

void CScaleNetwork::DoDataExchange(CDataExchange* pDX)
{
  CPropertyPage::DoDataExchange(pDX);
  DDX_IPAddr(pDX, IDC_IPADDRESS, m_strIPAddress);
  pDX->PrepareCtrl(IDC_UNICAST);
  // Saving reads the box into the member, loading does the reverse. OnScan looks at the member, so
  // it has to save first.
  if (pDX->m_bSaveAndValidate)
    m_bUnicast = m_unicastBox->isChecked();
  else
    m_unicastBox->setChecked(m_bUnicast);
}

void CScaleNetwork::SelectFirstRecent()
{
  // With an empty list the earlier selection stays. Only m_strSelectedIP changes here; the address
  // field is left to the callers.
  if (m_recent->count() > 0) {
    m_recent->setCurrentIndex(0);
    m_strSelectedIP = m_recent->currentText().toStdString();
  }
}

void CScaleNetwork::SetSelectedAddress(const std::string& address)
{
  // Both members change together, so a later OnTimer, which copies the selection into the field,
  // keeps this address.
  m_strSelectedIP = address;
  m_strIPAddress = address;
  ShowDataInControls();
}

void CScaleNetwork::ShowDataInControls()
{
  UpdateData(FALSE);
}

void CScaleNetwork::OnScan()
{
  // An open discovery socket means a scan is under way, so a second request does nothing. A failed
  // data exchange stops the scan as well.
  if (m_pDiscovery->IsOpen() || !UpdateData(TRUE))
    return;
  UDPSCANTYPE type = UDPSCAN_SUBNETS;
  std::string address;
  // The modem medium comes first: the unicast box has no effect there, and the scan goes through
  // the proxy named in the profile.
  if (m_medium == kMediumModem) {
    const std::string proxy = GetProfileString(CUDPServiceSocket::kProxySection, CUDPServiceSocket::kProxyEntry);
    m_scanLine->setText(QString::fromStdString(GetLangString(6, "udpProxy", 6559) + ' ' + proxy));
    type = UDPSCAN_PROXY;
  } else if (m_bUnicast) {
    address = m_strIPAddress;
    m_scanLine->setText(QString::fromStdString(GetScanningText(address)));
    type = UDPSCAN_UNICAST;
  } else {
    m_scanLine->setText(QString::fromStdString(GetLangString(6, "udpBroadcast", 6560)));
  }
  // Only a unicast scan passes an address; proxy and subnet scans leave it empty and pass a null
  // pointer.
  if (!m_pDiscovery->CreateUDPService(type, address.empty() ? nullptr : address.c_str())) {
    // The socket said why; closed, it lets the next click scan again.
    m_pDiscovery->Close();
    m_scanLine->clear();
    return;
  }
  // A unicast scan needs this extra call to send its enquiries once the service has been created.
  if (type == UDPSCAN_UNICAST)
    m_pDiscovery->SendPeltoUnicastEnquiry();
  m_scanTimer.start(kScanTimerMs);
  m_scanButton->setEnabled(false);
  ShowDataInControls();
}

void CScaleNetwork::OnTimer(int timerId)
{
  if (timerId == kScanTimerId) {
    // The first wait is kScanTimerMs. If the socket still needs time, say 1200 ms, the single-shot
    // timer is started again for just that long, and the results wait for a firing with 0 left.
    if (const DWORD left = m_pDiscovery->UniscanTimeLeft(); left != 0) {
      m_scanTimer.start(static_cast<int>(left));
    } else {
      m_scanTimer.stop();
      m_scanButton->setEnabled(true);
      m_scanLine->clear();
      // The results are taken into the tree before the discovery socket is closed. ShowResults may
      // open a message box, so the rest of this branch waits until the user answers it.
      ShowResults(true);
      m_pDiscovery->Close();
      m_resultLine->setText(QString::fromStdString(GetLangString(6, "scalesDetected", 6558) + " = " +
                                                   std::to_string(m_pDiscovery->GetScaleIPCount())));
    }
  }
  // Done on every firing, also while the scan goes on: the field returns to the selected address.
  m_strIPAddress = m_strSelectedIP;
  ShowDataInControls();
}

void CScaleNetwork::ShowResults(bool checkAddresses)
{
  // The duplicate warning belongs to the end of a scan. OnSetActive passes false, so coming back
  // to the page redraws the tree without repeating it.
  if (m_pDiscovery->MarkDuplicateIPsAndIF(checkAddresses ? 1 : 0) && checkAddresses)
    TzMessageBox(GetLangString(3, "dupIpsDetected", 5536), TZ_MB_OK | TZ_MB_ICONWARNING);
  m_tree->ShowScales(m_pDiscovery->UpdatePortList(nullptr));
}

BOOL CScaleNetwork::OnSetActive()
{
  // Shows the scales already found without starting a scan; with none found the tree is left as it
  // is.
  if (m_pDiscovery->GetScaleIPCount() > 0)
    ShowResults(false);
  SelectFirstRecent();
  return CPropertyPage::OnSetActive();
}

BOOL CScaleNetwork::OnKillActive()
{
  // An address that does not pass the data exchange keeps the user on this page.
  if (!UpdateData(TRUE))
    return FALSE;
  m_strSelectedIP = m_strIPAddress;
  auto* sheet = dynamic_cast<CCommsSetupPropSheet*>(GetSheet());
  if (m_strSelectedIP != kNoScaleAddress) {
    // An address joins the recent list before the route is tried, so it stays there even if
    // AddRoute fails.
    if (!m_strSelectedIP.empty())
      m_recent->AddToMRU(m_strSelectedIP);
    if (!AddRoute(m_strSelectedIP))
      m_strSelectedIP = kNoScaleAddress;
  } else {
    if (ConnectionPaneSink())
      ConnectionPaneSink()(GetLangString(4, "noConnection", 6035));
  }
  if (sheet)
    sheet->SetScaleIP(m_strSelectedIP);
  return CPropertyPage::OnKillActive();
}

void CScaleNetwork::OnSelChangedTree()
{
  HTREEITEM item = m_tree->currentItem();
  if (!item)
    return;
  // A scale's own line gives its address directly, and the version line below it takes the address
  // from its parent. Other lines, such as a port heading, leave the selection alone.
  if (CNetTreeCtrl::IsScaleItem(item))
    m_strSelectedIP = JustIP(item->text(0).toStdString());
  else if (CTreeNetEx::GetItemImageId(item) == IDI_SCALE_VERSION && item->parent())
    m_strSelectedIP = JustIP(item->parent()->text(0).toStdString());
  else
    return;
  m_strIPAddress = m_strSelectedIP;
  ShowDataInControls();
}

void CScaleNetwork::OnSelChangeRecent()
{
  SetSelectedAddress(m_recent->currentText().toStdString());
}

int CScaleNetwork::RouteAdd(const std::string& /*address*/)
{
  // No dial-up layer in this build: the route tool is missing.
  return 1;
}

bool CScaleNetwork::AddRoute(const std::string& address)
{
  // Only the modem medium needs a route; on other media RouteAdd is not called and the address is
  // not looked at.
  if (m_medium != kMediumModem)
    return true;
  const int result = RouteAdd(address);
  if (result == 0)
    return true;
  std::string text;
  // Result 6 and result 1 have their own messages; another one, such as 3, gives the generic text
  // followed by " (AddRoute 3)".
  if (result == 6)
    text = GetLangString(3, "couldNotAddRoute", 5621);
  else if (result == 1)
    text = GetLangString(3, "routeExeMissing", 5620);
  else
    text = GetLangString(3, "generic", 5589) + " (AddRoute " + std::to_string(result) + ")";
  TzMessageBox(text, TZ_MB_OK | TZ_MB_ICONSTOP);
  return false;
}

bool CScaleNetwork::ConnectScale(CDCUSocket& socket, UINT port, const std::string& address)
{
  // A QPointer turns null if the balloon is deleted during the connection attempt, so the test
  // before close() stays valid.
  QPointer<CBalloonHelp> balloon;
  WaitForConnectBalloonMsg(balloon, address, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  bool connected = socket.Connect(address, port) != 0;
  // On the command port an open connection is not enough: the scale must also answer the connect
  // command. On the version port the connection alone counts as success.
  if (connected && port == m_nCommandPort) {
    socket.ArmWaiter();
    connected = socket.SendMsg(std::string(scalecmd::kConnect)) && socket.WaitForHostReply() >= 0;
  }
  // The caller gets an open socket on success and a closed one on failure.
  if (!connected)
    socket.Close();
  if (balloon)
    balloon->close();
  return connected;
}

void CScaleNetwork::OnTestConnection()
{
  // The empty command stands for the connection test in RunScaleCommand.
  RunScaleCommand({});
}

void CScaleNetwork::OnRestartScale()
{
  RunScaleCommand(kRebootWarm);
}

std::string CScaleNetwork::ConnectionTestText(const std::string& address, const SCALETZ418INFO& info)
{
  // Byte 34 lies in the scale's own block before the first number; byte 137
  // is the protocol field. Neither need end inside the record.
  static constexpr std::size_t kFirstText = 34;
  static constexpr std::size_t kFirstTextEnd = offsetof(SCALETZ418INFO, dwValue1);
  static constexpr std::size_t kSecondText = offsetof(SCALETZ418INFO, szProtocol);
  static constexpr std::size_t kSecondTextEnd = kSecondText + sizeof(SCALETZ418INFO::szProtocol);
  static_assert(kSecondText == 137);
  std::string text = GetLangString(3, "connectedTo", 5537) + ' ' + address + "\n\n";
  const std::string first = RecordText(info, kFirstText, kFirstTextEnd);
  // The dash appears only with a first text: "A" and "B" give "A - B", while an empty first text
  // gives "B" alone.
  if (!first.empty())
    text += first + " - ";
  return text + RecordText(info, kSecondText, kSecondTextEnd);
}

void CScaleNetwork::RunScaleCommand(const std::string& command)
{
  if (!UpdateData(TRUE))
    return;
  // A copy, because message boxes below let the scan timer run, and OnTimer overwrites
  // m_strIPAddress. The question and the command must mean the same scale.
  const std::string address = m_strIPAddress;
  if (!AddRoute(address))
    return;
  if (command.empty()) {
    CDCUSocket socket(true);
    socket.SetScalePorts(m_nCommandPort, m_nVersionPort);
    if (ConnectScale(socket, m_nVersionPort, address)) {
      std::string version;
      // Zeroed, so fields that GetDCUVersion leaves unfilled read as empty texts in the message.
      SCALETZ418INFO info{};
      socket.GetDCUVersion(version, &info);
      // Closed before the message box, so the scale's connection is not held while the user reads.
      socket.Close();
      TzMessageBox(ConnectionTestText(address, info), TZ_MB_OK | TZ_MB_ICONINFORMATION);
    } else {
      TzMessageBox(GetLangString(3, "cantConnectNet", 5538), TZ_MB_OK | TZ_MB_ICONSTOP);
    }
  } else {
    const std::string question = address + ' ' + GetLangString(3, "connWillBeLost", 5622);
    // "No" is the default button, so pressing Enter by habit does not send the command.
    if (TzMessageBox(question, TZ_MB_YESNO | TZ_MB_ICONQUESTION | TZ_MB_DEFBUTTON2) == TZ_IDYES) {
      bool done = false;
      {
        CDCUSocket socket(true);
        socket.SetScalePorts(m_nCommandPort, m_nVersionPort);
        if (ConnectScale(socket, m_nCommandPort, address)) {
          socket.ArmWaiter();
          done = socket.SendMsg(command) && socket.WaitForHostReply() >= 0;
        }
      }
      // Second attempt, over the version port, when the command port gave no connection or no
      // reply. Here the reply is waited for but not judged; only a failed connection is reported.
      if (!done) {
        CDCUSocket socket(true);
        socket.SetScalePorts(m_nCommandPort, m_nVersionPort);
        if (ConnectScale(socket, m_nVersionPort, address)) {
          socket.ArmWaiter();
          if (socket.SendMsg(command))
            socket.WaitForHostReply();
        } else {
          TzMessageBox(GetLangString(3, "cantConnectNet", 5538), TZ_MB_OK | TZ_MB_ICONSTOP);
        }
      }
    }
  }
  // Reached after a test, a sent command or a "No", but not after the early returns. Member and
  // box are changed together so that the next exchange in either direction keeps the scan type off
  // unicast.
  m_bUnicast = false;
  m_unicastBox->setChecked(false);
}

void CScaleNetwork::OnRClickTree(const QPoint& pos)
{
  HTREEITEM item = m_tree->itemAt(pos);
  // Top-level lines have no parent and cannot be scales, so they are dropped before the parent's
  // text is read below.
  if (!item || !item->parent())
    return;
  // Only on the item's label, not beside it.
  const QRect label = m_tree->visualItemRect(item);
  if (!label.contains(pos))
    return;
  const QString portWord = QString::fromStdString(GetLangString(4, "port", 6033));
  // A scale is recognised by its place: its parent's text holds the word for "port" in the current
  // language. A version line fails here, as its parent is a scale.
  if (!item->parent()->text(0).contains(portWord))
    return;
  const std::string address = JustIP(item->text(0).toStdString());
  if (!AddRoute(address))
    return;
  // An opener that has been set takes the place of the dialog and gets only the address.
  if (m_detailsOpener) {
    m_detailsOpener(address);
    return;
  }
  CScaleDetailsDlg dialog(address, this);
  // Must come before DoModal, since the dialog connects as soon as it is shown.
  dialog.SetCommandPort(m_nCommandPort);
  dialog.DoModal();
}
