// The network utilities page against the loopback address: its start, the
// lines of a ping and a trace with their images, the busy state, Stop of a
// ping without a count, the recent hosts, Enter, and the running square.
#include "app/network/CommsSetupPropSheet.h"
#include "app/network/MRUComboBox.h"
#include "app/network/NetUtlDlg.h"
#include "app/network/NetUtlImages.h"
#include "app/network/PingAnimation.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/app/network/CommsSheetSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

using tztest::ProcessEventsUntil;

namespace {

constexpr const char* kHosts = CNetUtlDlg::kHostSection;
// A name under the reserved "invalid" domain: refused without any look-up.
constexpr const char* kUnknownHost = "no-such-scale.invalid";

struct Line {
  int image;
  std::string text;
};

class NetUtlTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    WriteProfileInt("Communications", "MultiUnicast", 1);
    WriteProfileString("Recent IPs", "IP1", "127.0.0.1");
  }

  static std::unique_ptr<CNetUtlDlg> OpenPage()
  {
    auto page = std::make_unique<CNetUtlDlg>();
    page->InitDialog();
    return page;
  }

  static std::vector<Line> Lines(const CNetUtlDlg& page)
  {
    std::vector<Line> lines;
    const QTreeWidget* list = page.GetOutputList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      lines.push_back({item->data(0, Qt::UserRole).toInt(), item->text(0).toStdString()});
    }
    return lines;
  }

  static QPushButton* Button(const CNetUtlDlg& page, int id)
  {
    return page.findChild<QPushButton*>(DialogControlName(id));
  }

  static void StartPing(CNetUtlDlg& page, const char* host, int count)
  {
    page.GetHostCombo()->setEditText(QString::fromLatin1(host));
    page.GetCountSpin()->setValue(count);
    QTest::mouseClick(Button(page, CNetUtlDlg::kPingId), Qt::LeftButton);
  }

  static bool WaitIdle(const CNetUtlDlg& page, int timeoutMs = 20000)
  {
    return ProcessEventsUntil([&] { return !page.IsBusy(); }, timeoutMs);
  }

  static void ExpectIdleState(const CNetUtlDlg& page)
  {
    for (int id : {CNetUtlDlg::kPingId, CNetUtlDlg::kTraceRouteId})
      EXPECT_TRUE(Button(page, id)->isEnabled()) << id;
    EXPECT_TRUE(page.GetHostCombo()->isEnabled());
    EXPECT_TRUE(page.GetCountSpin()->isEnabled());
    EXPECT_FALSE(Button(page, CNetUtlDlg::kStopId)->isEnabled());
    EXPECT_FALSE(page.GetAnimation()->IsRunning());
  }

  tztest::RecordingPrompt m_prompt;
};

} // namespace

TEST_F(NetUtlTest, StartsIdleWithTextsCountAndTheRecentHosts)
{
  WriteProfileString(kHosts, "Host1", "127.0.0.2");
  WriteProfileString(kHosts, "Host2", "127.0.0.3");
  auto page = OpenPage();
  EXPECT_EQ(page->GetCaption().toStdString(), "Network utilities");
  EXPECT_EQ(Button(*page, CNetUtlDlg::kPingId)->text().toStdString(), "Ping");
  EXPECT_EQ(Button(*page, CNetUtlDlg::kTraceRouteId)->text().toStdString(), "Trace Route");
  EXPECT_EQ(page->GetOutputList()->headerItem()->text(0).toStdString(), "Status");
  EXPECT_EQ(page->GetCountSpin()->minimum(), 0);
  EXPECT_EQ(page->GetCountSpin()->maximum(), CNetUtlDlg::kMaxCount);
  EXPECT_EQ(page->GetCountSpin()->value(), CNetUtlDlg::kDefaultCount);
  ASSERT_EQ(page->GetHostCombo()->count(), 2);
  EXPECT_EQ(page->GetHostCombo()->currentText().toStdString(), "127.0.0.2");
  EXPECT_NE(page->findChild<QLineEdit*>(DialogControlName(CNetUtlDlg::kCountEditId)), nullptr);
  ExpectIdleState(*page);
}

TEST_F(NetUtlTest, PingListsItsLinesEndsAndRemembersTheHostOnce)
{
  auto page = OpenPage();
  StartPing(*page, "127.0.0.1", 2);
  EXPECT_TRUE(page->IsBusy());
  EXPECT_TRUE(Button(*page, CNetUtlDlg::kStopId)->isEnabled());
  EXPECT_FALSE(Button(*page, CNetUtlDlg::kPingId)->isEnabled());
  EXPECT_FALSE(page->GetHostCombo()->isEnabled());
  EXPECT_TRUE(page->GetAnimation()->IsRunning());
  ASSERT_TRUE(WaitIdle(*page));
  ExpectIdleState(*page);

  std::vector<Line> lines = Lines(*page);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].image, kNetUtlImageHeading);
  EXPECT_EQ(lines[0].text, "Pinging 127.0.0.1 [127.0.0.1] with 32 bytes of data:");
  EXPECT_EQ(lines[1].image, kNetUtlImageReply);
  EXPECT_EQ(lines[2].image, kNetUtlImageReply);
  EXPECT_EQ(lines[1].text.rfind("Reply 1 from 127.0.0.1", 0), 0u) << lines[1].text;
  EXPECT_EQ(GetProfileString(kHosts, "Host1"), "127.0.0.1");

  // The second run is set apart by an empty line; the host is not added twice.
  StartPing(*page, "127.0.0.1", 1);
  ASSERT_TRUE(WaitIdle(*page));
  lines = Lines(*page);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].image, kNetUtlImageSeparator);
  EXPECT_EQ(lines[3].text, "");
  EXPECT_EQ(lines[4].image, kNetUtlImageHeading);
  EXPECT_EQ(page->GetHostCombo()->count(), 1);
  EXPECT_EQ(GetProfileString(kHosts, "Host2", "none"), "none");

  QTest::mouseClick(Button(*page, CNetUtlDlg::kClearId), Qt::LeftButton);
  EXPECT_TRUE(Lines(*page).empty());
}

TEST_F(NetUtlTest, CountZeroPingsUntilStopWhichEndsPromptly)
{
  auto page = OpenPage();
  StartPing(*page, "127.0.0.1", 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Lines(*page).size() >= 3; }));
  EXPECT_TRUE(page->IsBusy());

  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(Button(*page, CNetUtlDlg::kStopId), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle(*page, 10000));
  // The worker's waits end on the stop, well inside a ping's pause and time-out.
  EXPECT_LT(clock.elapsed(), 5000);
  ExpectIdleState(*page);
  const std::vector<Line> lines = Lines(*page);
  EXPECT_EQ(lines.back().text, "Stopped.");
  EXPECT_EQ(lines.back().image, kNetUtlImageInfo);
}

TEST_F(NetUtlTest, UnknownHostGivesOneLineAndIsNotRemembered)
{
  auto page = OpenPage();
  StartPing(*page, kUnknownHost, 4);
  ASSERT_TRUE(WaitIdle(*page));
  const std::vector<Line> lines = Lines(*page);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, std::string("Host not found: ") + kUnknownHost);
  EXPECT_EQ(page->GetHostCombo()->count(), 0);
  EXPECT_EQ(GetProfileString(kHosts, "Host1", "none"), "none");
}

TEST_F(NetUtlTest, TraceRouteCannotBeStoppedAndNeverRemembersItsHost)
{
  auto page = OpenPage();
  page->GetHostCombo()->setEditText(QStringLiteral("127.0.0.1"));
  QTest::mouseClick(Button(*page, CNetUtlDlg::kTraceRouteId), Qt::LeftButton);
  EXPECT_TRUE(page->IsBusy());
  EXPECT_FALSE(Button(*page, CNetUtlDlg::kStopId)->isEnabled());
  EXPECT_FALSE(Button(*page, CNetUtlDlg::kPingId)->isEnabled());
  ASSERT_TRUE(WaitIdle(*page, 60000));
  ExpectIdleState(*page);
  const std::vector<Line> lines = Lines(*page);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().image, kNetUtlImageHeading);
  EXPECT_EQ(lines.front().text, "Tracing route to 127.0.0.1 over a maximum of 30 hops:");
  EXPECT_EQ(lines.back().text, "Trace complete.");
  EXPECT_EQ(page->GetHostCombo()->count(), 0);
}

TEST_F(NetUtlTest, PageDestroyedWhilePingingEndsItsWorker)
{
  auto page = OpenPage();
  StartPing(*page, "127.0.0.1", 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Lines(*page).size() >= 2; }));
  QElapsedTimer clock;
  clock.start();
  page.reset();
  EXPECT_LT(clock.elapsed(), 5000);
  // Whatever the worker posted meanwhile finds no page.
  QCoreApplication::processEvents();
}

TEST_F(NetUtlTest, EnterInTheHostComboNeitherEndsTheSheetNorPings)
{
  WriteProfileInt("Communications", "Media", 1);
  CCommsSetupPropSheet sheet(QStringLiteral("Communications set-up"));
  sheet.AddPages();
  sheet.show();
  tztest::SettleWindows();
  tztest::GiveNetworkPageAValidAddress(sheet);
  CNetUtlDlg* page = sheet.GetNetUtlPage();
  ASSERT_TRUE(sheet.SetActivePage(page));
  tztest::SettleWindows();
  page->GetHostCombo()->setEditText(QStringLiteral("127.0.0.1"));
  QLineEdit* edit = page->GetHostCombo()->lineEdit();
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  QCoreApplication::processEvents();
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_FALSE(page->IsBusy());
  EXPECT_TRUE(Lines(*page).empty());
  EXPECT_EQ(page->GetHostCombo()->count(), 0);
  EXPECT_EQ(sheet.GetActivePage(), page);
}

TEST(PingMarker, RunsToAndFroTurningInsideTheEnds)
{
  CPingMarker marker;
  marker.left = 5;
  marker.right = 100;
  marker.Start();
  std::vector<int> positions;
  for (int i = 0; i < 12; ++i) {
    marker.Advance();
    positions.push_back(marker.position);
  }
  EXPECT_EQ(positions, (std::vector<int>{25, 45, 65, 85, 95, 75, 55, 35, 15, 10, 30, 50}));
}
