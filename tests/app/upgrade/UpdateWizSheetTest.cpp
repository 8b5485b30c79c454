// The upgrade wizard's three pages: scales found and chosen (at most eight),
// firmware files remembered and chosen, backup folder and data source, the
// summary with its weight-conversion warning, and Finish running the upgrade.
#include "tests/app/upgrade/UpgradeTestSupport.h"

#include "app/gui/AppSwitches.h"
#include "app/network/MRUComboBox.h"
#include "app/network/NetworkLookups.h"
#include "app/upgrade/FirmwareNumbers.h"
#include "app/upgrade/Upgrade1.h"
#include "app/upgrade/Upgrade2.h"
#include "app/upgrade/Upgrade3.h"
#include "app/upgrade/UpgradeDlg.h"
#include "app/upgrade/UpgradeGrid.h"
#include "app/upgrade/UpgradeTftp.h"
#include "comms/discovery/UDPServiceSocket.h"
#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/fakescale/DiscoveryReply.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

using namespace tztest;

// Looks the expected wording up by category, key and id through GetLangString, so the tests
// compare against the language strings and not against English written out here.
std::string Text(int category, const char* key, UINT id)
{
  return GetLangString(category, key, id);
}

// Common ground for the wizard tests: a prompt that records the questions asked, a bench holding
// the sheet, and a mark of how many questions a test has already looked at. Pages are driven by
// calling the sheet and its controls directly.
class UpdateWizSheetTest : public ::testing::Test {
protected:
  // The developer switch is set through a static call and so outlives a test. Clearing it before
  // and after keeps a test that turns it on from changing the next one.
  void SetUp() override { tzapp::CAppSwitches::SetDeveloperFlags(false); }
  void TearDown() override { tzapp::CAppSwitches::SetDeveloperFlags(false); }

  // The questions asked since the last call.
  std::vector<std::string> Questions()
  {
    // The prompt keeps its whole list, so m_seen marks where the last call stopped. With three
    // calls recorded and m_seen at 1, the second and third texts are returned and m_seen becomes
    // 3. Calling this and dropping the result discards what was asked so far.
    std::vector<std::string> texts;
    const auto calls = prompt.Calls();
    for (std::size_t i = m_seen; i < calls.size(); ++i)
      texts.push_back(calls[i].text);
    m_seen = calls.size();
    return texts;
  }

  // A to-upgrade tree of n made-up scales under one port.
  void FillMadeUpScales(CNetTreeCtrl& tree, int n)
  {
    // Clearing first lets a test refill the same tree with another number of scales. The rows are
    // nested root, port, scale; the scale level is what the limit of eight is tested on.
    tree.clear();
    tree.SetImages();
    const HTREEITEM root = tree.AddUpgradeRoot();
    const int portImage = CTreeNetEx::GetImageIndex(IDI_SCALE_PORT);
    const HTREEITEM port = tree.AddItem(root, QStringLiteral("Port 300"), TVI_LAST, portImage, portImage, 0);
    const int scaleImage = CTreeNetEx::GetImageIndex(IDI_SCALE_ONE_IF);
    for (int i = 0; i < n; ++i)
      tree.AddItem(port, QStringLiteral("10.0.0.%1").arg(i + 1), TVI_LAST, scaleImage, scaleImage, 0);
  }

  // Declared before the bench, so it is constructed first and destroyed last; a question asked
  // while the bench is being built or torn down still finds the recorder.
  RecordingPrompt prompt;
  UpgradeBench bench;
  std::size_t m_seen = 0;
};

// The TFTP check answers 1 without a question, and the sheet holds the same answer in
// m_nTftpReady. The rest looks at the button row as OnInitDialog leaves it.
TEST_F(UpdateWizSheetTest, ButtonsAreRelabelledAndTheTftpCheckPassesWithARunningServer)
{
  EXPECT_EQ(CUpdateWizSheet::CheckTftpServer(), 1);
  EXPECT_EQ(bench.sheet->m_nTftpReady, 1);
  EXPECT_TRUE(Questions().empty());
  // Page 1 must not scan the machine's networks.
  bench.sheet->Page1()->Socket()->SetRouting(std::make_shared<LoopbackRouting>(std::vector<std::string>{}));
  // Port and routing have to be in place before OnInitDialog, because the first page starts its
  // scan as it opens.
  bench.sheet->Page1()->Socket()->SetServicePort(1);
  bench.sheet->OnInitDialog();
  // The ampersand marks the keyboard shortcut, and the arrows stand outside the translated word:
  // before it for Back, after it for Next.
  EXPECT_EQ(bench.sheet->Button(ID_WIZBACK)->text().toStdString(), "< &" + Text(17, "back", 7658));
  EXPECT_EQ(bench.sheet->Button(ID_WIZNEXT)->text().toStdString(), "&" + Text(17, "next", 7657) + " >");
  EXPECT_EQ(bench.sheet->Button(2)->text().toStdString(), "&" + Text(17, "cancel", 7653));
  EXPECT_EQ(bench.sheet->GetActiveIndex(), 0);
  // There is no page before the first, so Back is off. Next is on although no scale has been
  // chosen; that is checked when it is pressed.
  EXPECT_FALSE(bench.sheet->Button(ID_WIZBACK)->isEnabled());
  EXPECT_TRUE(bench.sheet->Button(ID_WIZNEXT)->isEnabled());
}

// Follows one page through a scan that fails at the start, an added address that stays silent and
// an added address that answers. The failed scan must leave the page in a state from which Add can
// still work.
TEST_F(UpdateWizSheetTest, AfterAScanThatCouldNotBeSentAddFindsTheScaleOrSaysNoneWasFound)
{
  fakescale::FakeScale scale(UpgradeLoopbackAddress());
  fakescale::DiscoveryReply reply;
  reply.firmware = kScaleFirmware;
  scale.SetDiscoveryReply(reply);
  // Port 0 lets the system pick a free port. DiscoveryPort then tells which one it was, and the
  // page's socket is pointed at it below.
  ASSERT_TRUE(scale.StartDiscovery(0));

  UpgradeBench wizard;
  // The address field takes loopback scale addresses while this is on.
  WriteProfileInt("Communications", "Allow Loopback", 1);
  CUpgrade1& page = *wizard.sheet->Page1();
  page.Socket()->SetAllowLoopbackScales(true);
  page.Socket()->SetServicePort(scale.DiscoveryPort());
  // No network: the first scan's enquiry has nowhere to go.
  page.Socket()->SetRouting(std::make_shared<FixedRouting>(std::vector<std::string>{}, "none"));
  wizard.sheet->OnInitDialog();
  EXPECT_EQ(Questions().size(), 1u) << "the socket says why";
  // A scan that could not be sent leaves no timer running and the socket closed, so Add has to
  // open it again by itself.
  EXPECT_FALSE(page.IsScanTimerRunning());
  EXPECT_FALSE(page.Socket()->IsOpen());

  // Enters an address as a user would, clicks Add and waits for the scan timer to stop. The result
  // is false if it still runs after 20 seconds.
  const auto addByHand = [&](const QHostAddress& address) {
    const quint32 number = address.toIPv4Address();
    const BYTE bytes[4] = {BYTE(number >> 24), BYTE(number >> 16), BYTE(number >> 8), BYTE(number)};
    page.findChild<CIPAddrCtl*>(DialogControlName(1320))->SetAddress(bytes);
    page.findChild<QPushButton*>(DialogControlName(1211))->click();
    EXPECT_TRUE(page.IsScanTimerRunning());
    return WaitUntil([&] { return !page.IsScanTimerRunning(); }, 20000);
  };
  // An address where no scale answers.
  ASSERT_TRUE(addByHand(QHostAddress(QStringLiteral("127.0.0.1"))));
  // Comparing the whole list shows that the message came exactly once. Questions also moves the
  // mark on, so the check after the second address sees new questions alone.
  EXPECT_EQ(Questions(), std::vector<std::string>{Text(3, "scaleNotFound", 5564)});
  EXPECT_EQ(page.DetectedTree()->CountScales(), 0);

  // The scale's address: it joins the found scales, and nothing is said.
  ASSERT_TRUE(addByHand(scale.Address()));
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(page.DetectedTree()->CountScales(), 1);
  // Removes the loopback setting written above, which would otherwise stay for later tests.
  ClearAllSettings();
}

// Compares the captions of the unicast and gang boxes with their own language strings.
TEST_F(UpdateWizSheetTest, TheUnicastBoxHasItsOwnLabel)
{
  bench.sheet->Page1()->Socket()->SetRouting(std::make_shared<LoopbackRouting>(std::vector<std::string>{}));
  bench.sheet->Page1()->Socket()->SetServicePort(1);
  bench.sheet->OnInitDialog();
  const CUpgrade1& page = *bench.sheet->Page1();
  const auto label = [&](int id) { return page.findChild<QCheckBox*>(DialogControlName(id))->text().toStdString(); };
  EXPECT_EQ(label(1317), Text(19, "unicastScan", 7808));
  EXPECT_EQ(label(1301), Text(19, "gangProgram", 7807));
  // The two checks above would also pass if both language entries held the same words; this one
  // makes sure the captions really differ.
  EXPECT_NE(label(1317), label(1301));
}

// Runs page 1 from scan to Next, once as a plain user and once as a developer: the count of found
// scales, the refusal with nothing chosen, the drop into the second tree, and the limit of eight.
TEST_F(UpdateWizSheetTest, ScanFillsTheFoundTreeAndNextTakesOneToEightScales)
{
  // Scales that answer discovery on a port of their own.
  std::vector<std::unique_ptr<fakescale::FakeScale>> found;
  std::vector<std::string> addresses;
  // The first scale starts with 0 and gets a free port; the second is given that same port on its
  // own address. The page's socket has one service port, so both must answer on it.
  quint16 port = 0;
  for (int i = 0; i < 2; ++i) {
    auto scale = std::make_unique<fakescale::FakeScale>(UpgradeLoopbackAddress());
    fakescale::DiscoveryReply reply;
    reply.firmware = kScaleFirmware;
    scale->SetDiscoveryReply(reply);
    ASSERT_TRUE(scale->StartDiscovery(port));
    port = scale->DiscoveryPort();
    addresses.push_back(scale->Address().toString().toStdString());
    found.push_back(std::move(scale));
  }
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "developer" : "plain");
    tzapp::CAppSwitches::SetDeveloperFlags(developer);
    // A new wizard for each round, made after the switch is set, so neither the page number nor
    // the trees carry over from the round before.
    UpgradeBench wizard;
    CUpgrade1& page = *wizard.sheet->Page1();
    page.Socket()->SetAllowLoopbackScales(true);
    page.Socket()->SetServicePort(port);
    page.Socket()->SetRouting(std::make_shared<LoopbackRouting>(addresses));
    wizard.sheet->OnInitDialog();
    auto* gang = page.findChild<QCheckBox*>(DialogControlName(1301));
    EXPECT_EQ(gang->isEnabled(), developer);
    // The tree is complete when the scan timer has stopped; counting earlier could miss a scale
    // that has not answered yet.
    ASSERT_TRUE(WaitUntil([&] { return !page.IsScanTimerRunning(); }, 20000));
    ASSERT_EQ(page.DetectedTree()->CountScales(), 2);
    EXPECT_EQ(page.findChild<QLabel*>(DialogControlName(1444))->text().toStdString(),
              Text(19, "detectedScales", 7801) + " = 2");

    // Nothing chosen yet.
    Questions();
    EXPECT_FALSE(wizard.sheet->PressNext());
    EXPECT_EQ(Questions(), std::vector<std::string>{Text(3, "pleaseSelectScale", 5550)});

    // A scale dropped into the to-upgrade tree is counted.
    const HTREEITEM portItem = page.DetectedTree()->topLevelItem(0)->child(0);
    // The drop is handed the source tree and no item, so the scale to move is made the current one
    // first. It sits on the third level: root, port, scale.
    page.DetectedTree()->setCurrentItem(portItem->child(0));
    ASSERT_TRUE(page.UpgradeTree()->DropTarget().OnDrop(page.DetectedTree()));
    EXPECT_EQ(page.findChild<QLabel*>(DialogControlName(1445))->text().toStdString(),
              Text(19, "scalesToUpgrade", 7802) + " = 1");

    struct Case {
      int scales;
      bool accepted;
    };
    // Nine comes first because its refusal keeps the wizard on page 1; the accepted eight turns
    // the page and ends the loop.
    for (const Case& c : {Case{9, false}, Case{8, true}}) {
      FillMadeUpScales(*page.UpgradeTree(), c.scales);
      // setChecked also works on a disabled box, so the box is ticked in the plain round too. The
      // m_bGang check below then shows that the tick alone does not turn gang programming on.
      gang->setChecked(true);
      EXPECT_EQ(wizard.sheet->PressNext(), c.accepted) << c.scales;
      if (!c.accepted) {
        EXPECT_EQ(Questions(), std::vector<std::string>{Text(3, "maxScalesReached", 5557)});
        EXPECT_EQ(wizard.sheet->GetActiveIndex(), 0);
      }
    }
    EXPECT_EQ(wizard.sheet->GetActiveIndex(), 1);
    // The sheet holds a pointer to page 1's own tree, not a copy, so the tree must stay alive
    // while the later pages use it.
    EXPECT_EQ(wizard.sheet->m_pScaleTree, page.UpgradeTree());
    // Without the developer switch every upgrade runs one scale after another.
    EXPECT_EQ(wizard.sheet->m_bGang, developer ? 1 : 0);
  }
}

// Adds two simulated scales and a filled to-upgrade tree, so page 2 can be opened without going
// through page 1.
class FirmwarePageTest : public UpdateWizSheetTest {
protected:
  void SetUp() override
  {
    // The base version must run as well, since it clears the developer switch.
    UpdateWizSheetTest::SetUp();
    bench.AddScales(2);
    bench.FillTree();
    page = bench.sheet->Page2();
  }

  // Shows page 2 as Next from page 1 would.
  void Show() { bench.sheet->SetActivePage(1); }
  QStringList TreeTexts(QTreeWidget* tree) const
  {
    // Flattens a tree into lines that show the nesting, so one string comparison checks both text
    // and level. A family has no indent, its firmware number two blanks, a file four and the image
    // below it six.
    QStringList texts;
    // Each item's text, indented two blanks per level.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      int depth = 0;
      // The level is found by counting parents up to the top, where parent() is null.
      for (auto* parent = (*it)->parent(); parent; parent = parent->parent())
        ++depth;
      texts << QString(2 * depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return texts;
  }

  CUpgrade2* page = nullptr;
};

// The file's state when the page opens decides two separate things: whether it is listed, and
// whether its setting survives. A file that is missing or no firmware loses its setting, while one
// of another number is merely left out.
TEST_F(FirmwarePageTest, RememberedFilesAreOfferedAndStaleOnesForgotten)
{
  const QString app = bench.dir.filePath(QStringLiteral("app.blk"));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool shown;
    bool remembered;
  };
  const Case cases[] = {
    {"a firmware file of the number", [&] { WriteFirmwareFile(app, kAppNumber, 2); }, true, true},
    {"gone", [&] { QFile::remove(app); }, false, false},
    {"no firmware file", [&] { QFile f(app); f.open(QIODevice::WriteOnly); f.write("plain text"); }, false, false},
    {"now of another number", [&] { WriteFirmwareFile(app, "Veldra LK", 2); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one path. Removing the file here and writing the setting again below keeps a
    // case from inheriting the file or the forgotten entry of the one before.
    QFile::remove(app);
    c.arrange();
    WriteProfileString("App Files", kAppNumber, app.toStdString());
    Show();
    const QStringList texts = TreeTexts(page->AppTree());
    // value() gives an empty string when the list is too short, so a missing row fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(texts.value(0), QStringLiteral("Q Series Scale"));
    EXPECT_EQ(texts.value(1), QStringLiteral("  ") + QLatin1String(kAppNumber));
    EXPECT_EQ(texts.contains(QStringLiteral("    ") + app), c.shown) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(!GetProfileString("App Files", kAppNumber, "").empty(), c.remembered);
    // A model series has no boot loader of its own to list.
    EXPECT_TRUE(TreeTexts(page->BootTree()).isEmpty());
    EXPECT_FALSE(page->BootTree()->isEnabled());
  }
}

TEST_F(FirmwarePageTest, BrowseStartsInTheUsersFolderNotTheWorkingOne)
{
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The documents folder counts if the system names one and it exists; otherwise the home folder
  // is expected.
  const QString userFolder =
    QDir(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath();
  Show();
  // Started from a desktop launcher, the program's working folder is the root.
  const QString workingFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
  for (const int button : {1209, 1212}) {  // firmware file, backup folder
    SCOPED_TRACE(button);
    QString opened;
    QTimer poll;
    // click() does not return while the modal file dialog is open, so the timer must be running
    // beforehand. From inside the dialog's event loop it notes the folder shown and rejects the
    // dialog, which lets click() return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        opened = dialog->directory().absolutePath();
        dialog->reject();
      }
    });
    poll.start(10);
    // Ends the polling after 20 seconds. With poll as its context object, the callback is dropped
    // if poll is destroyed first.
    QTimer::singleShot(20000, &poll, [&poll] { poll.stop(); });
    page->findChild<QPushButton*>(DialogControlName(button))->click();
    EXPECT_EQ(opened.toStdString(), userFolder.toStdString());
  }
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  QDir::setCurrent(workingFolder);
}

// Goes from a file that is no image to one that fits. A refused file must give exactly one
// question and must not appear in the tree; the fitting one appears with its image below it, and
// nothing is asked.
TEST_F(FirmwarePageTest, ChosenFilesAreCheckedBeforeTheyAreTaken)
{
  Show();
  struct Case {
    const char* what;
    std::string number;
    int kind;
    const char* refusal;
    UINT id;
  };
  const Case cases[] = {
    {"no firmware file", "", 0, "unsupportedVersion", 5525},
    {"a boot loader while boot updates are off", "09-04217", 1, "attemptingBootLoad", 5618},
    {"for other scales", "Veldra LK", 2, "fileNotCompatible", 5617},
    {"the scales' application", kAppNumber, 2, nullptr, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes a file of its own, chosen1.blk to chosen4.blk, so a path found in the tree
    // can come from no other case.
    const QString path = bench.dir.filePath(QStringLiteral("chosen%1.blk").arg(++n));
    if (c.kind == 0) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("not an image");
    } else {
      WriteFirmwareFile(path, c.number, c.kind);
    }
    Questions();
    page->ChooseFirmwareFile(path);
    const auto asked = Questions();
    if (c.refusal) {
      EXPECT_EQ(asked, std::vector<std::string>{Text(3, c.refusal, c.id)});
      EXPECT_FALSE(TreeTexts(page->AppTree()).contains(QStringLiteral("    ") + path));
    } else {
      EXPECT_TRUE(asked.empty());
      EXPECT_TRUE(TreeTexts(page->AppTree()).contains(QStringLiteral("    ") + path));
      EXPECT_TRUE(TreeTexts(page->AppTree()).contains(QStringLiteral("      Application image")));
    }
    // No firmware file stays selected in the combo.
    EXPECT_EQ(page->FirmwareCombo()->currentIndex(), -1);
  }
}

// Clears the obstacles one at a time, first the firmware file and then the folder, so each refusal
// has one cause. Afterwards it checks what page 2 hands to the sheet.
TEST_F(FirmwarePageTest, NextNeedsEveryFileAFolderAndFillsTheSheet)
{
  Show();
  // All selected scales answer on their data port: no data source to choose.
  EXPECT_FALSE(page->SourceGroup()->isVisibleTo(page));
  Questions();
  EXPECT_FALSE(bench.sheet->PressNext());
  ASSERT_EQ(Questions().size(), 1U);

  const std::string app = bench.WriteAppFile("new");
  page->ChooseFirmwareFile(QString::fromStdString(app));
  page->FolderCombo()->setEditText(QString());
  EXPECT_FALSE(bench.sheet->PressNext());
  EXPECT_EQ(Questions(), std::vector<std::string>{Text(3, "fieldIsBlank", 5551)});

  // The folder does not exist yet; the accepted Next has to create it.
  const QString folder = bench.dir.filePath(QStringLiteral("backups"));
  page->FolderCombo()->setEditText(folder);
  ASSERT_TRUE(bench.sheet->PressNext());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(bench.sheet->m_strBackupFolder, folder.toStdString());
  // With the source group hidden nothing can be chosen, and the sheet gets an empty data source.
  EXPECT_EQ(bench.sheet->m_strDataSource, "");
  EXPECT_EQ(bench.sheet->m_bBackupRestore, 1);
  EXPECT_EQ(bench.sheet->m_pAppTree, page->AppTree());
  ASSERT_EQ(bench.sheet->m_summary[0].size(), 1);
  // The page writes the summary line ready for display: number, path, a tab, the kind of image and
  // a line end. The summary page later puts the family heading in front.
  EXPECT_EQ(bench.sheet->m_summary[0][0],
            QLatin1String(kAppNumber) + QStringLiteral(" - ") + QString::fromStdString(app) +
              QStringLiteral("\t - Application image\r\n"));
  EXPECT_TRUE(bench.sheet->m_summary[1].isEmpty());
  EXPECT_EQ(GetProfileString("App Files", kAppNumber, ""), app);
}

TEST_F(FirmwarePageTest, AScaleWithoutItsDataPortMakesTheDataSourceAChoice)
{
  // The first scale of the tree (the higher address) stops listening.
  SimulatedScale* high = bench.scales[0]->scale.Address().toIPv4Address() >
                             bench.scales[1]->scale.Address().toIPv4Address()
                           ? bench.scales[0].get()
                           : bench.scales[1].get();
  // The addresses are compared as 32-bit numbers. As text, an address ending in .10 would sort
  // before one ending in .9.
  SimulatedScale* low = high == bench.scales[0].get() ? bench.scales[1].get() : bench.scales[0].get();
  // Stopped before the page is shown, since the page decides on opening whether a data source must
  // be chosen.
  high->scale.Stop();
  // Nothing here calls ChooseFirmwareFile, so the page has to offer this file by itself when
  // shown, or the last Next would be refused.
  const std::string app = bench.WriteAppFile("new");
  Show();
  EXPECT_TRUE(page->SourceGroup()->isVisibleTo(page));
  EXPECT_TRUE(page->SourceCombo()->isEnabled());
  EXPECT_EQ(page->SourceGroup()->title().toStdString(), Text(4, "connectSerialLead", 6069));
  ASSERT_EQ(page->SourceCombo()->count(), 2);
  // The scale that still listens comes first and the stopped one second.
  EXPECT_EQ(page->SourceCombo()->itemText(0).toStdString(), low->Ip());
  EXPECT_EQ(page->SourceCombo()->itemText(1).toStdString(), high->Ip());

  // The folder is filled in first, so the blank-field message below can only be about the data
  // source, which shares its wording.
  page->FolderCombo()->setEditText(bench.dir.filePath(QStringLiteral("b")));
  page->SourceCombo()->setEditText(QString());
  Questions();
  EXPECT_FALSE(bench.sheet->PressNext());
  EXPECT_EQ(Questions(), std::vector<std::string>{Text(3, "fieldIsBlank", 5551)});
  page->SourceCombo()->setCurrentIndex(1);
  ASSERT_TRUE(bench.sheet->PressNext());
  // The stopped scale is accepted as data source too; listening on the data port is not a
  // condition for the choice.
  EXPECT_EQ(bench.sheet->m_strDataSource, high->Ip());
}

// Opens page 3 with the sheet filled in by hand, then walks through warning, Back, warning again
// and the real Finish.
TEST_F(UpdateWizSheetTest, SummaryWarnsOnceAndFinishRunsTheUpgradeThenGoesBackToTheScales)
{
  bench.AddScales(1);
  bench.FillTree();
  // Entries 0 and 2 are filled and 1 stays empty, so the expected text must pass over the middle
  // family without a heading.
  bench.sheet->m_summary[0] << QStringLiteral("10-04217 - /x/app.blk\t - Application image\r\n");
  bench.sheet->m_summary[2] << QStringLiteral("LK line\r\n");
  bench.sheet->m_bBackupRestore = 1;
  bench.sheet->m_byWeightConversion = 1;
  bench.sheet->m_byUnsupported = 1;
  bench.sheet->Page1()->Socket()->SetRouting(std::make_shared<LoopbackRouting>(std::vector<std::string>{}));
  bench.sheet->Page1()->Socket()->SetServicePort(1);
  CUpgrade3& page = *bench.sheet->Page3();
  bench.sheet->SetActivePage(2);
  // Family names are padded to 20 characters, so "Q Series Scale" with 14 gets six blanks. The
  // data source reads as not selected because the sheet's is empty.
  const QString expected =
    QStringLiteral("Q Series Scale      \r\n\t10-04217 - /x/app.blk\t - Application image\r\n\r\n") +
    QStringLiteral("LK Family Scale     \r\n\tLK line\r\n\r\n") + QString::fromStdString(Text(4, "dataSource", 6068)) +
    QStringLiteral("\t\t- ") + QString::fromStdString(Text(4, "notSelected", 6076)) + QStringLiteral("\r\n") +
    QString::fromStdString(Text(4, "backupProg", 6083)) + QStringLiteral("\t\t- ") +
    QString::fromStdString(Text(4, "disabled", 6082)) + QStringLiteral("\r\n") +
    QString::fromStdString(Text(4, "backuprestoreData", 6084)) + QStringLiteral("\t\t- ") +
    QString::fromStdString(Text(4, "enabled", 6081));
  EXPECT_EQ(page.SummaryText(), expected);
  // isVisibleTo asks whether the button would show if the sheet did, so the check does not depend
  // on a window being on screen.
  EXPECT_TRUE(bench.sheet->Button(ID_WIZFINISH)->isVisibleTo(bench.sheet.get()));

  int runs = 0;
  // Stands in for running the dialog modally: it starts the upgrade, waits until it reports
  // finished, closes the dialog and returns its result. Counting the calls shows which Finish
  // really started an upgrade.
  page.m_runUpgrade = [&](CUpgradeDlg& dialog) {
    ++runs;
    dialog.OnInitDialog();
    dialog.OnStartUpgrade();
    EXPECT_TRUE(WaitUntil([&] { return dialog.IsFinished() == 1; }));
    dialog.OnCancel();
    return dialog.result();
  };
  auto* prompt1629 = page.findChild<QLabel*>(DialogControlName(1629));
  auto* metric = page.findChild<QWidget*>(DialogControlName(1630));
  // Both flags: the first Finish only warns.
  EXPECT_FALSE(bench.sheet->PressFinish());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(prompt1629->text().toStdString(), Text(4, "unsupportedVersion", 6139));
  EXPECT_FALSE(metric->isVisibleTo(&page));
  // Back shows the weight choice again and keeps the page.
  EXPECT_FALSE(bench.sheet->PressBack());
  EXPECT_EQ(bench.sheet->GetActiveIndex(), 2);
  EXPECT_EQ(prompt1629->text().toStdString(), Text(4, "wtCnvPrompt", 6136));
  EXPECT_TRUE(metric->isVisibleTo(&page));
  // Warned again, then Finish goes on (the upgrade itself without the data).
  EXPECT_FALSE(bench.sheet->PressFinish());
  EXPECT_EQ(runs, 0);
  bench.sheet->m_bBackupRestore = 0;
  bench.WriteAppFile("new");
  // Remembered so that the check after Finish can compare the pointer and notice a server that was
  // replaced.
  CTftpServer* server = CTftpServer::Current();
  // PressFinish is false after a completed run as well, because the wizard returns to page 1
  // instead of closing; the run count tells this apart from a warning.
  EXPECT_FALSE(bench.sheet->PressFinish());
  EXPECT_EQ(runs, 1);
  // The running server was used; no second one was started.
  EXPECT_EQ(CTftpServer::Current(), server);
  // The upgrade finished: back to the scales, which are scanned again.
  EXPECT_EQ(bench.sheet->GetActiveIndex(), 0);
  EXPECT_EQ(bench.sheet->m_nRescan, 0);
}

// Table tests for the helpers that pair boot and application numbers, sort numbers into families
// and cut the address out of a tree text.
TEST(UpgradeFirmwareNumbers, PartnersFamiliesAndAddresses)
{
  struct Case {
    const char* number;
    const char* partner;
    int family;
    const char* boot;
    const char* app;
  };
  // Either half of a pair gives the same boot and application numbers: 10-04217 and 09-04217 name
  // each other, as do 12-00100 and 11-00100. Names without such a prefix have no partner and no
  // boot number. An empty number falls into family 0.
  const Case cases[] = {
    {"10-04217 v75.01", "09-04217", 0, "09-04217", "10-04217"},
    {"09-04217", "10-04217", 0, "09-04217", "10-04217"},
    {"12-00100", "11-00100", 1, "11-00100", "12-00100"},
    {"Veldra LK v3.10", "", 2, "", "Veldra LK"},
    {"Veldra Q v75.01", "", 0, "", "Veldra"},
    {"", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The partner is looked up by key, so a version such as " v75.01" is cut off first.
    EXPECT_EQ(GetOtherFirmware(GetFirmwareKey(c.number)), c.partner);
    EXPECT_EQ(upgrade::FamilyIndex(GetFamilyFromFirmwareNumber(c.number)), c.family);
    std::string boot;
    std::string app;
    upgrade::GetBootAndAppNumbers(c.number, boot, app);
    EXPECT_EQ(boot, c.boot);
    EXPECT_EQ(app, c.app);
  }
  const std::pair<const char*, const char*> addresses[] = {
    {"10.1.1.5 SHOP-1", "10.1.1.5"}, {"127.0.0.2", "127.0.0.2"}, {"10.1.1 x", ""}, {"Port 300", ""},
    {"300.1.1.1", ""}};
  for (const auto& [text, ip] : addresses)
    EXPECT_EQ(upgrade::JustIP(text), ip) << text;
}

} // namespace
