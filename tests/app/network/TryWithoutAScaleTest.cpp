// The support tool tried without a scale, as the README tells a newcomer:
// the simulated scale program on two loopback addresses, the hidden loopback
// setting, the network page's scan, the scales in its tree and a scale's
// details. Screenshots of the page and of the details are left beside the
// test program (tz-try-scan.png, tz-try-details.png).
#include "NetworkTestSupport.h"

#include "app/network/NetTreeCtrl.h"
#include "app/network/ScaleDetailsDlg.h"
#include "app/network/ScaleNetwork.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/app/TryWithoutAScaleSupport.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

bool ScanEnds(const CScaleNetwork& page)
{
  return tztest::ProcessEventsUntil([&] { return !page.IsScanning(); }, 15000);
}

// What the details window, opened modally by `open`, showed once it had its
// answer (or gave up); the window is saved as `picture` and closed.
struct ShownDetails {
  std::string title;
  std::string text;
  bool saved = false;
};

ShownDetails DetailsOpenedBy(const std::function<void()>& open, const char* picture)
{
  ShownDetails shown;
  QElapsedTimer clock;
  clock.start();
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* details = qobject_cast<CScaleDetailsDlg*>(QApplication::activeModalWidget());
    if (!details)
      return;
    if ((details->IsBusy() || details->GetText().empty()) && clock.elapsed() < 20000)
      return;
    shown.title = details->windowTitle().toStdString();
    shown.text = details->GetTextControl()->toPlainText().toStdString();
    shown.saved = tztest::SaveScreenshot(*details, picture);
    details->reject();
  });
  watch.start();
  open();
  return shown;
}

TEST(TryWithoutAScale, TheNetworkPageScanShowsTheSimulatedScales)
{
  if (!fakescale::LoopbackBroadcastStaysLocal())
    GTEST_SKIP() << "the loopback interface does not carry 127.255.255.255";
  tztest::ClearAllSettings();
  trytest::SupportToolTry t;
  ASSERT_TRUE(t.Start("127.0.38.21", "127.0.38.22", "28671"));

  // The page as the sheet makes it, no preparer: the setting alone keeps the
  // scan on the loopback network.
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
  // The scale reports the generation it was started as.
  QStringList versionLines;
  for (int i = 0; i < picked->childCount(); ++i)
    if (CTreeNetEx::GetItemImageId(picked->child(i)) == IDI_SCALE_VERSION)
      versionLines << picked->child(i)->text(0);
  EXPECT_EQ(versionLines.join(QStringLiteral(", ")).toStdString(), "Veldra Q v77.00");
  IPADDRRECORD shown;
  ASSERT_TRUE(page->GetIPControl()->GetAddress(shown, false));
  EXPECT_EQ(shown.bytes[0], 127);
  EXPECT_EQ(shown.bytes[3], 21);
  page->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*page, "tz-try-scan.png"));

  // The address field, which checks what it holds, takes it now.
  EXPECT_TRUE(page->GetIPControl()->GetAddress(shown, true));

  // Test Connection reaches the scale and shows its readable version.
  QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("IDC_%1").arg(CScaleNetwork::IDC_TEST_CONNECTION)),
                    Qt::LeftButton);
  ASSERT_EQ(t.prompt.Calls().size(), 1u);
  EXPECT_EQ(t.prompt.Calls()[0].text,
            GetLangString(3, "connectedTo", 5537) + " 127.0.38.21\n\nVeldra Q v77.00 build 7 - P7700");

  // A right click on the scale opens its details, as the scale lists them.
  const QPoint onScale = tree->visualItemRect(picked).center();
  const ShownDetails details =
    DetailsOpenedBy([&] { Q_EMIT tree->customContextMenuRequested(onScale); }, "tz-try-details.png");
  EXPECT_EQ(details.title, "127.0.38.21");
  EXPECT_NE(details.text.find("Veldra Q v77.00"), std::string::npos) << details.text;
  EXPECT_NE(details.text.find("127.0.38.21"), std::string::npos) << details.text;
  EXPECT_TRUE(details.saved);
  EXPECT_EQ(t.prompt.Calls().size(), 1u) << "only the connection test spoke";

  page.reset();
  EXPECT_TRUE(t.scales.Stop()) << t.scales.Output().toStdString();
  tztest::ClearAllSettings();
}

} // namespace
