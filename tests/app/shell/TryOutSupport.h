// What the end-to-end tries share: the program's main frame started as a user
// starts it, the simulated scale program beside it, the scale's address typed
// into Communications, file dialogs answered, a transfer window's data button
// pressed and its end awaited, folder-bar pages clicked and let settle, and a
// picture of each step left beside the test program.
#pragma once
#include "app/network/CommsSetupPropSheet.h"
#include "app/network/ScaleNetwork.h"
#include "app/road/DataTransfer.h"
#include "app/transfer/DCUProgress.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/support/FixedRouting.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WaitUntil.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace tztest {

inline constexpr int kSettleMs = 500;

// Lets the folder bar's animation and any posted layout finish.
inline void Settle(int ms = kSettleMs)
{
  WaitUntil([] { return false; }, ms);
}

// A name typed into a file dialog's name field in a folder.
inline void TypeFileName(QFileDialog* dialog, const QString& path)
{
  dialog->setDirectory(QFileInfo(path).absolutePath());
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QFileInfo(path).fileName());
}

// The four numbers of an address typed into the address field.
inline void TypeAddress(CIPAddrCtl* field, const std::string& address)
{
  const QStringList octets = QString::fromStdString(address).split(QLatin1Char('.'));
  ASSERT_EQ(octets.size(), 4);
  for (int octet = 1; octet <= 4; ++octet) {
    QLineEdit* edit = field->OctetEdit(octet);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, octets[octet - 1]);
  }
}

// The program's frame and the simulated scale program; pictures are named
// "<PictureStem()>-<step>.png".
class TryOutTest : public StartedFrameTest {
protected:
  virtual std::string PictureStem() const = 0;

  void SetUp() override
  {
    // The network page scans as it opens: never the machine's networks, and
    // not the shared discovery port (the address is typed, not found).
    CScaleNetwork::SetDiscoveryPreparer([](CUDPServiceSocket& discovery) {
      discovery.SetRouting(std::make_shared<LoopbackRouting>(std::vector<std::string>{}));
      discovery.SetServicePort(1);
    });
    StartedFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_files.isValid());
    // The hidden setting that lets the program take a loopback address.
    WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1);
    WriteProfileInt(CDataTransfer::kTimerSection, CDataTransfer::kEndPauseEntry, 0);
    m_frame->resize(1000, 700);
    m_frame->show();
  }
  void TearDown() override
  {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StartedFrameTest::TearDown();
    CScaleNetwork::SetDiscoveryPreparer(nullptr);
  }

  bool Picture(QWidget& window, const char* step) const
  {
    const std::string name = PictureStem() + "-" + step + ".png";
    return SaveScreenshot(window, name.c_str());
  }

  QString File(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }

  // Communications from the menu: Ethernet, the scale's address typed, OK.
  void ChooseScaleAddress(const std::string& address)
  {
    Run(CMainFrame::ID_OPTIONS_COMMS, {On<CCommsSetupPropSheet>([&](CCommsSetupPropSheet* sheet) {
          ASSERT_EQ(sheet->GetMedia(), CCommsSetupPropSheet::kMediaEthernet);
          ASSERT_TRUE(ProcessEventsUntil([&] { return sheet->GetNetworkPage() != nullptr; }));
          auto* page = dynamic_cast<CScaleNetwork*>(sheet->GetNetworkPage());
          ASSERT_NE(page, nullptr);
          // The page's own scan ends first: its end puts the chosen address back.
          ASSERT_TRUE(ProcessEventsUntil([&] { return !page->IsScanning(); }, 15000));
          TypeAddress(page->GetIPControl(), address);
          IPADDRRECORD typed;
          ASSERT_TRUE(page->GetIPControl()->GetAddress(typed, false));
          Settle(200);
          EXPECT_TRUE(Picture(*sheet, "0-comms"));
          QTest::mouseClick(sheet->findChild<QPushButton*>(DialogControlName(CCommsSetupPropSheet::kOkId)),
                            Qt::LeftButton);
        })});
    EXPECT_EQ(m_frame->m_nMedia, CMainFrame::kMediaLan);
    EXPECT_EQ(GetProfileString("Communications", "Scale Connection IP"), address);
    EXPECT_TRUE(m_frame->GetConnectionPaneText().contains(QString::fromStdString(address)))
      << m_frame->GetConnectionPaneText().toStdString();
  }

  CDataTransfer* Transfer() const { return CDataTransfer::Of(m_frame); }
  CDCUProgress* Progress() const { return Transfer() ? Transfer()->GetProgress() : nullptr; }
  bool TransferEnds()
  {
    return WaitUntil([this] { return !Progress() && !Transfer()->GetLink(); }, 30000);
  }

  // Send or Receive with the file dialog answered by choose, then the data
  // button of row pressed on the transfer window (pictured first) and its
  // end awaited. Tables the transfer did not carry are kept in m_notCarried
  // instead of shown in the report window.
  void SendOrReceive(UINT command, std::function<void(QFileDialog*)> choose, const char* picture,
                     std::size_t row = kRowPLU)
  {
    Run(command, {On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
          choose(dialog);
          dialog->accept();
        })});
    CDCUProgress* progress = Progress();
    ASSERT_NE(progress, nullptr) << testing::PrintToString(Messages());
    ASSERT_TRUE(ProcessEventsUntil([&] { return progress->isVisible(); }));
    m_notCarried.clear();
    progress->SetReportViewer([this](const CommsErrorMap& tables) { m_notCarried = tables; });
    Settle(200);
    EXPECT_TRUE(Picture(*progress, picture));
    QPushButton* button = progress->GetDataButton(row);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(TransferEnds()) << testing::PrintToString(Messages()) << " "
                                << (Progress() ? Progress()->GetStatusText() : std::string("no window")) << " "
                                << m_scale.Output().toStdString();
  }

  // A page clicked in the view's folder bar, with the bar's animation and
  // the page's layout let finish.
  static void ClickPage(CPageManager* view, CObject* page) { ClickBarPage(view, page, kSettleMs); }

  // The tables of the last transfer that did not go, by table id.
  static std::string Tables(const CommsErrorMap& tables)
  {
    std::string text;
    for (const auto& [id, failure] : tables)
      text += std::to_string(id) + ":" + std::to_string(failure.result) + " ";
    return text;
  }

  QTemporaryDir m_files;
  fakescale::SimulatedScaleProcess m_scale;
  CommsErrorMap m_notCarried;
};

} // namespace tztest
