// The support tool tried without a scale, as the README tells a newcomer:
// the simulated scale program on two loopback addresses, the hidden loopback
// setting, the network page's scan, the scales in its tree. A screenshot of
// the page is left beside the test program (tz-try-scan.png).
#include "NetworkTestSupport.h"

#include "app/network/NetTreeCtrl.h"
#include "app/network/ScaleNetwork.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

bool ScanEnds(const CScaleNetwork& page)
{
  return tztest::ProcessEventsUntil([&] { return !page.IsScanning(); }, 15000);
}

TEST(TryWithoutAScale, TheNetworkPageScanShowsTheSimulatedScales)
{
  if (!fakescale::LoopbackBroadcastStaysLocal())
    GTEST_SKIP() << "the loopback interface does not carry 127.255.255.255";
  tztest::ClearAllSettings();
  tztest::RecordingPrompt prompt;
  CAppCore app;
  ASSERT_TRUE(app.InitInstance());
  fakescale::SimulatedScaleProcess scales;
  ASSERT_TRUE(scales.Start({"--address", "127.0.38.21", "--address", "127.0.38.22", "--port", "0",
                            "--discovery-port", "23452", "--text-port", "0", "--generation", "P7700"},
                           QStringLiteral("discovery on 127.0.38."), 2))
      << scales.Output().toStdString() << scales.Errors().toStdString();

  // The page as the sheet makes it, no preparer: the setting alone keeps the
  // scan on the loopback network.
  WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1);
  // Never a scan of the PC's own networks from a test.
  ASSERT_TRUE(LoopbackScalesAllowed());
  auto page = std::make_unique<CScaleNetwork>(CScaleNetwork::kMediumEthernet);
  page->resize(640, 360);
  page->InitDialog();
  ASSERT_TRUE(ScanEnds(*page));
  // A second scan from the button, as a user would press it.
  QTest::mouseClick(page->findChild<QPushButton*>("IDC_1202"), Qt::LeftButton);
  ASSERT_TRUE(ScanEnds(*page));

  CNetTreeCtrl* tree = page->GetTree();
  EXPECT_GE(tree->CountScales(), 2);
  EXPECT_NE(tree->FindScaleItem(QStringLiteral("127.0.38.21")), nullptr);
  EXPECT_NE(tree->FindScaleItem(QStringLiteral("127.0.38.22")), nullptr);
  // Picking a scale makes its address the one to connect to.
  HTREEITEM picked = tree->FindScaleItem(QStringLiteral("127.0.38.21"));
  ASSERT_NE(picked, nullptr);
  tree->setCurrentItem(picked);
  picked->setExpanded(true);
  EXPECT_EQ(page->GetSelectedAddress(), "127.0.38.21");
  IPADDRRECORD shown;
  ASSERT_TRUE(page->GetIPControl()->GetAddress(shown, false));
  EXPECT_EQ(shown.bytes[0], 127);
  EXPECT_EQ(shown.bytes[3], 21);
  page->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*page, "tz-try-scan.png"));

  // The address field, which checks what it holds, takes it now.
  EXPECT_TRUE(page->GetIPControl()->GetAddress(shown, true));

  page.reset();
  EXPECT_TRUE(scales.Stop()) << scales.Output().toStdString();
  tztest::ClearAllSettings();
}

} // namespace
