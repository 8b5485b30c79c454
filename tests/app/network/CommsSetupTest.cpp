// The communications set-up sheet with its medium and serial pages: what it
// reads and corrects at the start, which pages each medium shows, that the
// "Communications" values are stored only after OK while the serial page's
// "DCU Settings" are stored whenever the sheet goes, and the modal run.
#include "app/network/CommsSetupPropSheet.h"
#include "app/network/DCUSet.h"
#include "app/network/NetUtlDlg.h"
#include "app/network/SelectMedia.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "tests/app/network/CommsSheetSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using tztest::ProcessEventsUntil;

namespace {

constexpr const char* kComms = "Communications";
constexpr const char* kDcu = "DCU Settings";

// A PC that has a modem, or lacks Windows Sockets 2.0.
class TestSheet : public CCommsSetupPropSheet {
public:
  explicit TestSheet(bool modem = false, bool winsock2 = true)
    : CCommsSetupPropSheet(QStringLiteral("Communications set-up")), m_modem(modem)
  {
    SetWinsock2Present(winsock2);
  }

protected:
  bool QueryModemInstalled() const override { return m_modem; }

private:
  bool m_modem;
};

class CommsSetupTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    // The network page scans as soon as it is shown: keep that on the
    // loopback network (a unicast sweep of 127.0.0.x) and never broadcast.
    WriteProfileInt(kComms, "MultiUnicast", 1);
    WriteProfileString("Recent IPs", "IP1", "127.0.0.1");
  }

  // Made, paged and shown as the main frame does (without the modal run).
  static std::unique_ptr<TestSheet> OpenSheet(bool modem = false, bool winsock2 = true)
  {
    auto sheet = std::make_unique<TestSheet>(modem, winsock2);
    sheet->AddPages();
    sheet->show();
    tztest::SettleWindows();
    return sheet;
  }

  static std::vector<const CPropertyPage*> Pages(const CPropertySheet& sheet)
  {
    std::vector<const CPropertyPage*> pages;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      pages.push_back(sheet.GetPage(i));
    return pages;
  }

  // Brings the medium page to the front (initialising it on the way).
  static CSelectMedia* ShowMediaPage(CCommsSetupPropSheet& sheet)
  {
    tztest::GiveNetworkPageAValidAddress(sheet);
    EXPECT_TRUE(sheet.SetActivePage(0));
    tztest::SettleWindows();
    return sheet.GetMediaPage();
  }

  tztest::RecordingPrompt m_prompt;
};

} // namespace

TEST_F(CommsSetupTest, StoredMediumIsTakenOrCorrectedForTheScaleTypeAndThePC)
{
  struct Case {
    int storedMedia; // -1: none stored
    int scaleType;
    bool modem;
    int expected;
  };
  const Case cases[] = {
    {-1, 0, false, 1}, // the default: Ethernet
    {0, 0, false, 0},
    {2, 0, false, 2},
    {3, 0, false, 1}, // a modem medium without a modem opens as Ethernet
    {3, 0, true, 3},
    {0, 2, true, 2}, // the LK series has no serial link...
    {3, 2, true, 2}, // ...and no modem route
    {1, 2, false, 1},
    {0, 1, false, 0},
    {9, 0, false, 1}, // a medium the sheet does not know
  };
  for (const Case& c : cases) {
    tztest::ClearAllSettings();
    if (c.storedMedia >= 0)
      WriteProfileInt(kComms, "Media", c.storedMedia);
    WriteProfileInt("Settings", "Scale Type", c.scaleType);
    TestSheet sheet(c.modem);
    sheet.AddPages();
    EXPECT_EQ(sheet.GetMedia(), c.expected) << "stored " << c.storedMedia << ", scale type " << c.scaleType;
  }
}

TEST_F(CommsSetupTest, EachMediumShowsItsPagesAndActivatesTheSecond)
{
  struct Case {
    int media;
    bool modem;
    bool winsock2;
  };
  const Case cases[] = {{0, false, true}, {1, false, true}, {1, false, false}, {2, false, true},
                        {3, true, true},  {3, true, false}};
  for (const Case& c : cases) {
    WriteProfileInt(kComms, "Media", c.media);
    auto sheet = OpenSheet(c.modem, c.winsock2);
    std::vector<const CPropertyPage*> expected{sheet->GetMediaPage()};
    if (c.media == 0)
      expected.push_back(sheet->GetSerialPage());
    if (c.media == 1 || c.media == 3) {
      ASSERT_NE(sheet->GetNetworkPage(), nullptr);
      expected.push_back(sheet->GetNetworkPage());
      if (c.winsock2)
        expected.push_back(sheet->GetNetUtlPage());
    }
    EXPECT_EQ(Pages(*sheet), expected) << "medium " << c.media << ", sockets 2.0 " << c.winsock2;
    EXPECT_EQ(sheet->GetActiveIndex(), expected.size() >= 2 ? 1 : 0) << "medium " << c.media;
  }
}

TEST_F(CommsSetupTest, MediumPageHidesWhatTheScaleTypeCannotUse)
{
  struct Case {
    int scaleType;
    bool serialShown;
    bool modemShown;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
    WriteProfileInt("Settings", "Scale Type", c.scaleType);
    WriteProfileInt(kComms, "Media", c.scaleType == 2 ? 0 : 2);
    auto sheet = OpenSheet(true);
    CSelectMedia* page = ShowMediaPage(*sheet);
    EXPECT_EQ(!page->GetMediumButton(0)->isHidden(), c.serialShown) << "scale type " << c.scaleType;
    EXPECT_EQ(!page->GetMediumButton(3)->isHidden(), c.modemShown) << "scale type " << c.scaleType;
    // A stored serial medium of the LK series opens as "nothing".
    EXPECT_TRUE(page->GetMediumButton(2)->isChecked()) << "scale type " << c.scaleType;
  }
}

TEST_F(CommsSetupTest, ChoosingAMediumRearrangesThePagesButStoresOnlyAfterOK)
{
  WriteProfileInt(kComms, "Media", 2);
  {
    auto sheet = OpenSheet();
    CSelectMedia* page = ShowMediaPage(*sheet);
    tztest::ClickRadio(page->GetMediumButton(0));
    EXPECT_EQ(sheet->GetMedia(), 0);
    EXPECT_EQ(Pages(*sheet), (std::vector<const CPropertyPage*>{page, sheet->GetSerialPage()}));
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetSerialPage());
    sheet->OnCancel();
  }
  EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 2);

  {
    auto sheet = OpenSheet();
    CSelectMedia* page = ShowMediaPage(*sheet);
    tztest::ClickRadio(page->GetMediumButton(1));
    const QPointer<CPropertyPage> firstNetworkPage = sheet->GetNetworkPage();
    ASSERT_NE(firstNetworkPage, nullptr);
    EXPECT_EQ(sheet->GetActivePage(), firstNetworkPage);
    // Applying Ethernet again makes a fresh network page, so its scan starts anew.
    ShowMediaPage(*sheet);
    tztest::ClickRadio(page->GetMediumButton(1));
    EXPECT_TRUE(firstNetworkPage.isNull());
    ASSERT_NE(sheet->GetNetworkPage(), nullptr);
    EXPECT_EQ(sheet->GetActivePage(), sheet->GetNetworkPage());
    ShowMediaPage(*sheet);
    tztest::ClickRadio(page->GetMediumButton(0));
    sheet->OnOK();
    EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 2); // OK alone stores nothing
    sheet->SaveSettings();
  }
  EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 0);
}

TEST_F(CommsSetupTest, ModemWithoutAModemIsOffAndRefused)
{
  WriteProfileInt(kComms, "Media", 1);
  auto sheet = OpenSheet(false);
  CSelectMedia* page = ShowMediaPage(*sheet);
  QRadioButton* modem = page->GetMediumButton(3);
  EXPECT_FALSE(modem->isEnabled());
  EXPECT_FALSE(page->GetModemNote()->isHidden());
  EXPECT_EQ(page->GetModemNote()->text().toStdString(), "No modem is installed.");

  // Chosen anyway (the control cannot be clicked, but the choice can arrive).
  modem->setChecked(true);
  page->OnMediaChanged();
  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "No modem is installed.");
  EXPECT_TRUE(page->GetMediumButton(1)->isChecked());
  EXPECT_FALSE(modem->isChecked());
  EXPECT_EQ(sheet->GetMedia(), 1);
}

TEST_F(CommsSetupTest, ModemWithAModemShowsTheModemNetworkPage)
{
  WriteProfileInt(kComms, "Media", 2);
  auto sheet = OpenSheet(true);
  CSelectMedia* page = ShowMediaPage(*sheet);
  EXPECT_TRUE(page->GetMediumButton(3)->isEnabled());
  tztest::ClickRadio(page->GetMediumButton(3));
  EXPECT_TRUE(m_prompt.Calls().empty());
  EXPECT_EQ(sheet->GetMedia(), 3);
  EXPECT_EQ(Pages(*sheet), (std::vector<const CPropertyPage*>{page, sheet->GetNetworkPage(), sheet->GetNetUtlPage()}));
}

TEST_F(CommsSetupTest, DontDisplayBoxFollowsAndStoresPromptAtStart)
{
  struct Case {
    int stored;
    bool click;
    int saved;
  };
  for (const Case& c : {Case{1, true, 0}, Case{0, true, 1}, Case{1, false, 1}}) {
    WriteProfileInt(kComms, "Prompt At Start", c.stored);
    WriteProfileInt(kComms, "Media", 2);
    auto sheet = OpenSheet();
    QCheckBox* box = sheet->findChild<QCheckBox*>(DialogControlName(CCommsSetupPropSheet::kDontDisplayId));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), c.stored != 0);
    EXPECT_EQ(box->text().toStdString(), "Do not display at start-up");
    if (c.click)
      QTest::mouseClick(box, Qt::LeftButton);
    sheet->OnOK();
    sheet->SaveSettings();
    EXPECT_EQ(GetProfileInt(kComms, "Prompt At Start", -1), c.saved);
    EXPECT_EQ(sheet->PromptAtStart(), c.saved == 0);
  }
}

TEST_F(CommsSetupTest, SaveSettingsWritesTheThreeCommunicationsValues)
{
  WriteProfileInt(kComms, "Media", 2);
  auto sheet = OpenSheet();
  sheet->SetScaleIP("127.0.0.9");
  sheet->OnOK();
  EXPECT_EQ(GetProfileString(kComms, "Scale Connection IP", "none"), "none");
  sheet->SaveSettings();
  EXPECT_EQ(GetProfileString(kComms, "Scale Connection IP"), "127.0.0.9");
  EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 2);
  EXPECT_EQ(GetProfileInt(kComms, "Prompt At Start", -1), 0);
}

TEST_F(CommsSetupTest, OKOnTheNetworkPageTakesItsAddressForTheMainFrame)
{
  WriteProfileInt(kComms, "Media", 1);
  auto sheet = OpenSheet();
  ASSERT_EQ(sheet->GetActivePage(), sheet->GetNetworkPage());
  tztest::GiveNetworkPageAValidAddress(*sheet);
  QTest::mouseClick(sheet->findChild<QPushButton*>(DialogControlName(CCommsSetupPropSheet::kOkId)), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->GetScaleIP(), "192.0.2.1");
  EXPECT_EQ(GetProfileString(kComms, "Scale Connection IP", "none"), "none");
  sheet->SaveSettings();
  EXPECT_EQ(GetProfileString(kComms, "Scale Connection IP"), "192.0.2.1");
  EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 1);
}

TEST_F(CommsSetupTest, ModalRunEndsWithTheButtonOrKeyUsed)
{
  WriteProfileInt(kComms, "Media", 2);
  struct Case {
    const char* what;
    std::function<void(CCommsSetupPropSheet&)> act;
    int expected;
  };
  const Case cases[] = {
    {"OK button", [](CCommsSetupPropSheet& s) { QTest::mouseClick(s.findChild<QPushButton*>("IDC_1"), Qt::LeftButton); },
     TZ_IDOK},
    {"Cancel button",
     [](CCommsSetupPropSheet& s) { QTest::mouseClick(s.findChild<QPushButton*>("IDC_2"), Qt::LeftButton); },
     TZ_IDCANCEL},
    {"Escape", [](CCommsSetupPropSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, TZ_IDCANCEL},
    {"window closed", [](CCommsSetupPropSheet& s) { s.close(); }, TZ_IDCANCEL},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    sheet.AddPages();
    bool acted = false;
    QTimer::singleShot(0, &sheet, [&] {
      acted = true;
      c.act(sheet);
    });
    // Should the action not end the run, a later timer does, so the test never hangs.
    QTimer::singleShot(10000, &sheet, [&] { sheet.EndDialog(-1); });
    EXPECT_EQ(sheet.DoModal(), c.expected) << c.what;
    EXPECT_TRUE(acted);
    EXPECT_FALSE(sheet.isVisible()) << c.what;
    EXPECT_EQ(sheet.findChild<QPushButton*>("IDC_1")->text().toStdString(), "OK");
  }
}

TEST_F(CommsSetupTest, SerialPageReadsAndStoresTheScaleKindAndPort)
{
  struct Case {
    int storedBaud; // -1: none stored
    int storedPort;
    int kindIndex;
    int savedBaud;
  };
  const Case cases[] = {{-1, -1, 2, 3}, {1, 0, 0, 1}, {2, 3, 1, 2}, {3, 1, 2, 3}, {0, 2, 2, 3}, {7, 0, 2, 3}};
  for (const Case& c : cases) {
    tztest::ClearAllSettings();
    if (c.storedBaud >= 0)
      WriteProfileInt(kDcu, "BaudRate", c.storedBaud);
    if (c.storedPort >= 0)
      WriteProfileInt(kDcu, "Serial Port", c.storedPort);
    {
      CDCUSet page;
      page.InitDialog();
      EXPECT_EQ(page.GetScaleKindIndex(), c.kindIndex) << "BaudRate " << c.storedBaud;
      EXPECT_TRUE(page.GetScaleKindButton(c.kindIndex)->isChecked());
      EXPECT_TRUE(page.GetPortButton(c.storedPort < 0 ? 0 : c.storedPort)->isChecked());
    }
    EXPECT_EQ(GetProfileInt(kDcu, "BaudRate", -1), c.savedBaud) << "BaudRate " << c.storedBaud;
    EXPECT_EQ(GetProfileInt(kDcu, "Serial Port", -1), c.storedPort < 0 ? 0 : c.storedPort);
  }
}

TEST_F(CommsSetupTest, SerialChoicesTakenWhenThePageIsLeftAreStoredEvenAfterCancel)
{
  WriteProfileInt(kComms, "Media", 0);
  WriteProfileInt(kDcu, "BaudRate", 3);
  WriteProfileInt(kDcu, "Serial Port", 0);
  // The values the serial link keeps beside the page's two stay as they were.
  WriteProfileInt(kDcu, "Weight In", 2);
  WriteProfileInt(kDcu, "Version Out", 5);
  {
    auto sheet = OpenSheet();
    CDCUSet* page = sheet->GetSerialPage();
    ASSERT_EQ(sheet->GetActivePage(), page);
    tztest::ClickRadio(page->GetScaleKindButton(1));
    tztest::ClickRadio(page->GetPortButton(2));
    ShowMediaPage(*sheet); // leaving the page takes its values
    sheet->OnCancel();
  }
  EXPECT_EQ(GetProfileInt(kDcu, "BaudRate", -1), 2);
  EXPECT_EQ(GetProfileInt(kDcu, "Serial Port", -1), 2);
  EXPECT_EQ(GetProfileInt(kDcu, "Weight In", -1), 2);
  EXPECT_EQ(GetProfileInt(kDcu, "Version Out", -1), 5);
  EXPECT_EQ(GetProfileInt(kComms, "Media", -1), 0);
  EXPECT_EQ(GetProfileInt(kComms, "Prompt At Start", -1), -1);
}

TEST_F(CommsSetupTest, SerialChoicesNotYetTakenAreNotStoredByCancel)
{
  WriteProfileInt(kComms, "Media", 0);
  WriteProfileInt(kDcu, "BaudRate", 1);
  WriteProfileInt(kDcu, "Serial Port", 3);
  {
    auto sheet = OpenSheet();
    CDCUSet* page = sheet->GetSerialPage();
    tztest::ClickRadio(page->GetScaleKindButton(2));
    tztest::ClickRadio(page->GetPortButton(0));
    sheet->OnCancel();
  }
  EXPECT_EQ(GetProfileInt(kDcu, "BaudRate", -1), 1);
  EXPECT_EQ(GetProfileInt(kDcu, "Serial Port", -1), 3);

  {
    auto sheet = OpenSheet();
    CDCUSet* page = sheet->GetSerialPage();
    tztest::ClickRadio(page->GetScaleKindButton(2));
    tztest::ClickRadio(page->GetPortButton(0));
    sheet->OnOK(); // OK on the page takes its values
  }
  EXPECT_EQ(GetProfileInt(kDcu, "BaudRate", -1), 3);
  EXPECT_EQ(GetProfileInt(kDcu, "Serial Port", -1), 0);
}

