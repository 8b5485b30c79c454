// Scan to disk against simulated scales: the report's bytes against the
// table and tree, the properties of each scale, progress, and the paths
// where nothing is written.
#include "ScanTabFixture.h"

#include "servicetool/network/ScanReport.h"
#include "servicetool/network/frmProgScan.h"

#include <QCheckBox>
#include <QFile>
#include <QLocale>
#include <QPushButton>

using namespace sttest;
using fakescale::DiscoveryReply;

namespace {

// A fixed time for the report's heading, which prints it as 09:05 without the seconds.
const QDateTime kStamp(QDate(2026, 3, 4), QTime(9, 5, 30));

// Takes the firmware text as well, because the report prints it in the version column.
DiscoveryReply replyOf(char kind, int port, const QByteArray& firmware, const QByteArray& assetId = QByteArray())
{
  DiscoveryReply r;
  r.kind = kind;
  r.scalePort = port;
  r.firmware = firmware;
  r.assetId = assetId;
  return r;
}

class ScanReportTest : public ScanTabFixture
{
protected:
  // Scan to disk with the report going to `path` and these properties.
  void StartReporting(std::function<std::optional<QString>(const QString&)> properties = {})
  {
    ScanTabHooks hooks;
    // The path is read when the scan asks for it, so a test may still change reportPath after
    // calling StartReporting.
    hooks.chooseReportFile = [this] { return reportPath; };
    hooks.askReportLine = [this] { return typedLine; };
    // The properties function is copied into the hook, as the parameter is gone by the time of the
    // scan. The return type is spelled out because the two branches of the last line have
    // different types.
    hooks.enquireSummary = [this, properties](const QString& address) -> std::optional<QString> {
      asked << address;
      // Noted before the answer is given, so it shows the progress as each scale's turn begins; -1
      // stands for a window that is no longer there.
      progressSeen << (scan->progressWindow() ? scan->progressWindow()->progress() : -1);
      // Without a function every scale counts as not obtained. The test is needed because calling
      // an empty std::function throws.
      return properties ? properties(address) : std::nullopt;
    };
    hooks.openReport = [this](const QString& path) { opened << path; };
    hooks.findDeptString = [](qint64 port) { return port == 300 ? QStringLiteral("Bakery") : QString(); };
    Start(std::move(hooks));
    // The report's clock can be replaced only after Start; it must happen before the scan writes
    // the heading.
    scan->report().setClock([] { return kStamp; });
  }

  QStringList ReportLines()
  {
    const QByteArray bytes = readFile(reportPath);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
    // The text ends in CR LF, so splitting leaves an empty piece at the end, which is removed so
    // that it is not taken for a line.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
  }

  // The blank in the name is deliberate: the path must reach the viewer hook in one piece.
  QString reportPath = inFolder(QStringLiteral("scan report.log"));
  QString typedLine;
  QStringList asked;
  QList<int> progressSeen;
  QStringList opened;
};

// One port only, so the whole report has a fixed order whichever scale answers first: 3, 9, 20 by
// address.
TEST_F(ScanReportTest, ReportListsTheScalesDrawsTheTreeAndAddsProperties)
{
  AddScale(20, replyOf('S', 24672, "Veldra Q v75.01", "DELI-1"));
  AddScale(3, replyOf('B', 24672, "Veldra Q v75.02"));
  DiscoveryReply dual = replyOf('E', 24672, "Veldra LK v77.00");
  dual.secondLetter = 'E';
  dual.secondAddress = "127.0.1.9";
  AddScale(9, dual);
  typedLine = QStringLiteral("Shop 12, before the upgrade");
  // The middle scale gives nothing, which shows that the report notes the gap and goes on to the
  // next scale.
  StartReporting([](const QString& address) -> std::optional<QString> {
    if (address == QStringLiteral("127.0.0.9"))
      return std::nullopt;
    return QStringLiteral("Properties of ") + address + QStringLiteral("\r\nEND PROPERTY");
  });
  scan->cmdScanDisk_Click();

  // All framed lines are 65 wide: 65 stars, 1 + 63 + 1 for the border, and 21 + 21 + 23 for the
  // machine heading.
  const QString stars(65, u'*');
  const QString border = QStringLiteral("*") + QString(63, u' ') + QStringLiteral("*");
  // The short date depends on the system's locale, so the expected text is formed the same way and
  // not written out.
  const QString date = QLocale::system().toString(kStamp.date(), QLocale::ShortFormat);
  const QString machine = QString(21, u'*') + QStringLiteral(" Machine Description ") + QString(23, u'*');
  const QStringList expected = {
    stars,
    border,
    QStringLiteral("*   Scan logged on ") + date + QStringLiteral("   09:05         *"),
    border,
    stars,
    " ",
    "Shop 12, before the upgrade",
    " ",
    "3 scales found",
    "",
    "\tIP Address\t\t Software Version",
    "\t----------\t\t -----------------------",
    "",
    "1\t127.0.0.3    \tVeldra Q v75.02",
    "2\t127.0.0.9    \tVeldra LK v77.00",
    "3\t127.0.0.20   \tVeldra Q v75.01",
    "",
    "",
    stars,
    border,
    "*   Network Layout           *",
    border,
    stars,
    "",
    "",
    "PORT 24672",
    "   |",
    "   ---- 127.0.0.3 ",
    "   |",
    "   ----   Second interface",
    "       |",
    "       ---- 127.0.0.9 ",
    "       ---- 127.0.1.9",
    "   |",
    "   ---- 127.0.0.20 DELI-1",
    "",
    "",
    machine,
    "",
    "Properties of 127.0.0.3",
    "END PROPERTY",
    "",
    "",
    machine,
    "",
    "Machine description for 127.0.0.9 Not obtained",
    "There is no TCP connection.",
    "Connect to the scale first.",
    machine,
    "",
    "Properties of 127.0.0.20",
    "END PROPERTY",
    "",
    "",
  };
  // Compared as one std::string, so that a failure prints the differing lines and not just two
  // lists.
  EXPECT_EQ(ReportLines().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  EXPECT_EQ(asked, (QStringList{"127.0.0.3", "127.0.0.9", "127.0.0.20"}));

  // Three scales: steps of 33, the last one rounded up to the end.
  EXPECT_EQ(progressSeen, (QList<int>{0, 33, 66}));
  frmProgScan* progress = scan->progressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->progress(), 100);
  EXPECT_EQ(progress->filename(), reportPath);
  EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Scan saved to disk"));
  EXPECT_TRUE(progress->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
  EXPECT_TRUE(prompt.messages.empty());

  // OK with the viewer ticked opens the report, a path with a blank too.
  progress->findChild<QCheckBox*>(QStringLiteral("chkRunEditor"))->setChecked(true);
  progress->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  EXPECT_EQ(opened, QStringList{reportPath});
  // The closed window is deleted from the event loop, so events must run before the pointer is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(scan->progressWindow(), nullptr);
}

TEST_F(ScanReportTest, DuplicatesAndDepartmentsInTheReport)
{
  AddScale(5, replyOf('S', 300, "v1")).SetDiscoveryRepeats(2);
  StartReporting();
  child<QCheckBox>("chkPortNumAsDept")->setChecked(true);
  scan->cmdScanDisk_Click();
  const QStringList lines = ReportLines();
  const qsizetype list = lines.indexOf(QStringLiteral("1\t127.0.0.5    \tv1"));
  // Must stop here when the line is missing: with -1 the checks below would look at the wrong
  // lines.
  ASSERT_GE(list, 0) << qPrintable(lines.join(u'\n'));
  EXPECT_EQ(lines.value(list + 1), QStringLiteral("2\t127.0.0.5    \tv1"));
  // The duplicate notice stands straight after the list. In the report the port line keeps its
  // number beside the department, unlike the tree on the tab.
  EXPECT_EQ(lines.value(list + 2), QStringLiteral("The IP address is not valid. 127.0.0.5"));
  EXPECT_TRUE(lines.contains(QStringLiteral("PORT 300 (Bakery)")));
  EXPECT_TRUE(lines.contains(QStringLiteral("2 scales found")));
  // The tree's duplicate message, once.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.contains(QStringLiteral("127.0.0.5")));
  // No properties: one "not obtained" per entry; the viewer stays shut.
  EXPECT_EQ(lines.count(QStringLiteral("Machine description for 127.0.0.5 Not obtained")), 2);
  // The viewer box was not ticked, so OK closes without opening the report.
  scan->progressWindow()->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  EXPECT_TRUE(opened.isEmpty());
}

// The user may close the progress window while properties are still being fetched. The first
// enquiry closes it and waits until it is deleted, so the rest of the scan runs without it and
// must still write both scales.
TEST_F(ScanReportTest, ClosingTheProgressWindowMidwayLosesNothing)
{
  AddScale(8, replyOf('S', 1, "v1"));
  AddScale(9, replyOf('S', 1, "v2"));
  StartReporting([this](const QString& address) -> std::optional<QString> {
    if (scan->progressWindow())
      scan->progressWindow()->close();
    FrmSumm::delay(0.05); // the closed window is deleted meanwhile
    return QStringLiteral("Properties of ") + address;
  });
  scan->cmdScanDisk_Click();
  EXPECT_EQ(scan->progressWindow(), nullptr);
  const QStringList lines = ReportLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("Properties of 127.0.0.8")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Properties of 127.0.0.9")));
}

TEST_F(ScanReportTest, NothingIsWrittenWithoutScalesOrFile)
{
  StartReporting();
  // An existing file shows that neither path, no scales or no file chosen, empties or replaces it.
  writeFile(reportPath, "earlier report");
  scan->cmdScanDisk_Click();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("No responses were received"));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Check the network connection and try again"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(scan->progressWindow(), nullptr);

  // From here a scale does answer, so the second scan gets past the first message and reaches the
  // question for a file.
  AddScale(6, replyOf('S', 1, "v1"));
  reportPath.clear(); // the file dialog cancelled
  scan->cmdScanDisk_Click();
  EXPECT_EQ(scan->table().scaleCount, 1);
  EXPECT_EQ(scan->progressWindow(), nullptr);
  // The name is built again because reportPath has been cleared.
  EXPECT_EQ(readFile(inFolder(QStringLiteral("scan report.log"))), "earlier report");
}

TEST_F(ScanReportTest, AFileThatCannotBeWrittenIsReported)
{
  AddScale(7, replyOf('S', 1, "v1"));
  // A plain file stands where the path needs a folder, so opening the report below it must fail
  // whatever rights the user has.
  writeFile(inFolder(QStringLiteral("plain file")), "x");
  reportPath = inFolder(QStringLiteral("plain file/report.log"));
  StartReporting();
  QList<int> numbers;
  // Collects the numbers passed to the error handler; the list must hold exactly one. The hook is
  // set after StartReporting, when the window exists.
  window->hooks().standardErrorHandler = [&numbers](int number, const QString&) { numbers << number; };
  scan->cmdScanDisk_Click();
  EXPECT_EQ(numbers, QList<int>{75});
  EXPECT_EQ(scan->progressWindow(), nullptr);
  EXPECT_EQ(readFile(inFolder(QStringLiteral("plain file"))), "x");
}

} // namespace
