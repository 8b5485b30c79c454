// The upgrade wizard tried without a scale, as the README tells a newcomer:
// the simulated scale program on two loopback addresses, the hidden loopback
// setting, and the wizard's first page finding the scales with its own scan.
// A screenshot of the page is left beside the test program
// (tz-try-upgrade.png).
#include "app/network/NetTreeCtrl.h"
#include "app/upgrade/Upgrade1.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/app/TryWithoutAScaleSupport.h"
#include "tests/fakescale/LoopbackBroadcast.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

namespace {

TEST(TryWithoutAScale, TheUpgradeWizardsFirstPageFindsTheSimulatedScales)
{
  if (!fakescale::LoopbackBroadcastStaysLocal())
    GTEST_SKIP() << "the loopback interface does not carry 127.255.255.255";
  tztest::ClearAllSettings();
  trytest::SupportToolTry t;
  ASSERT_TRUE(t.Start("127.0.38.23", "127.0.38.24", "0"));
  // The setting alone keeps the wizard's scan on the loopback network.

  {
    // As the main frame opens it; its first page scans as it opens.
    CUpdateWizSheet wizard(QString(), nullptr, 0);
    wizard.resize(760, 480);
    wizard.OnInitDialog();
    wizard.show();
    CUpgrade1& page = *wizard.Page1();
    ASSERT_TRUE(tztest::WaitUntil([&] { return !page.IsScanTimerRunning(); }, 20000));

    CNetTreeCtrl* found = page.DetectedTree();
    for (const char* address : {"127.0.38.23", "127.0.38.24"}) {
      SCOPED_TRACE(address);
      const HTREEITEM scale = found->FindScaleItem(QString::fromLatin1(address));
      ASSERT_NE(scale, nullptr);
      const CScaleIPID* record = CNetTreeCtrl::ScaleOf(scale);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->m_strVersion, "Veldra Q v77.00");
    }
    // Opened, the first shows the generation the scale reports.
    found->FindScaleItem(QStringLiteral("127.0.38.23"))->setExpanded(true);
    EXPECT_GE(found->CountScales(), 2);
    const QString count = page.findChild<QLabel*>(DialogControlName(1444))->text();
    EXPECT_TRUE(count.endsWith(QStringLiteral(" = %1").arg(found->CountScales()))) << count.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/tz-try-upgrade.png")));
    EXPECT_TRUE(t.prompt.Calls().empty());
  }

  EXPECT_TRUE(t.scales.Stop()) << t.scales.Output().toStdString();
  tztest::ClearAllSettings();
}

} // namespace
