// The system data tried as a user tries it without a scale: the simulated
// scale program of a generation with nutrient definitions and e-mail alerts
// started on a loopback address and given its data, the program's main
// frame, the scale's address typed into Communications, the scale's system
// data received into a file, opened and shown on the System data tab, the
// mail server and one nutrient's description changed on their pages,
// saved, and sent back. The scale's store is read before and after through
// a host link of the test's own.
// A picture of each step is left beside the test program
// (tz-try-system-0-comms.png ... tz-try-system-6-send.png).
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/EmailDetails.h"
#include "app/editors/system/NutriDef.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/road/DataRoad.h"
#include "comms/report/HostErrorMsg.h"
#include "controls/grid/InPlaceEditBase.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/host/HComms.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace trysystem {

using tztest::ClickFile;
using tztest::On;
using tztest::PressLoadFile;
using tztest::Settle;

constexpr const char* kAddress = "127.0.41.31";
constexpr int kGeneration = gen::kP7700;

// What the user changes.
constexpr const char* kServer = "smtp.shop.test";
constexpr WORD kPort = 2525;
constexpr int kEditedNutrient = 2; // "Fat"
constexpr const char* kDescription = "Total fat";

// The scale's tables of the kinds tried: e-mail details and alert set-up (one
// record each), nutrient definitions and texts (filed by nutrient number).
constexpr WORD kEmailDetails = 115;
constexpr WORD kAlertSetup = 116;
constexpr WORD kNutrientDefinitions = 98;
constexpr WORD kNutrientTexts = 99;
constexpr int kNutrientNumbers = 50;

using StoreKey = std::pair<WORD, QByteArray>;
using Store = std::map<StoreKey, QByteArray>;

// A host link of the test's own to the simulated scale.
class ScaleLink {
public:
  bool Connect()
  {
    m_comms.SetHostPort(CDataTransfer::kHostPort);
    m_comms.SetWaitTimeout(2000);
    m_comms.SetBusyPause(1);
    m_comms.SetBusyWaitTimeout(2000);
    if (m_comms.Connect(kAddress, CDataTransfer::kHostPort) == 0)
      return false;
    m_comms.SetTargetEndian('N');
    return true;
  }

  CHComms& Link() { return m_comms; }

  // The record the scale keeps under key (what its reply carries after the
  // key); empty when it keeps none.
  QByteArray Record(WORD command, const QByteArray& key)
  {
    std::vector<BYTE> request(CHComms::kHeaderSize);
    request.insert(request.end(), key.begin(), key.end());
    std::vector<BYTE> reply;
    m_comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 7700, 1, command, 'Q');
    if (m_comms.SendDataBlocks(request, reply, static_cast<BYTE>(key.size()), 0, 0, false) != 0)
      return {};
    const std::size_t from = CHComms::kHeaderSize + static_cast<std::size_t>(key.size());
    return from >= reply.size() ? QByteArray()
                                : QByteArray(reinterpret_cast<const char*>(reply.data() + from),
                                             static_cast<qsizetype>(reply.size() - from));
  }

  // Every record of the kinds tried.
  Store Kinds()
  {
    Store store;
    const auto keep = [&](WORD command, const QByteArray& key) {
      if (QByteArray record = Record(command, key); !record.isEmpty())
        store[{command, key}] = record;
    };
    keep(kEmailDetails, {});
    keep(kAlertSetup, {});
    for (int n = 1; n <= kNutrientNumbers; ++n) {
      keep(kNutrientDefinitions, QByteArray(1, static_cast<char>(n)));
      keep(kNutrientTexts, QByteArray(1, static_cast<char>(n)));
    }
    return store;
  }

private:
  CHComms m_comms;
};

// The scale's own nutrient definitions and e-mail settings. A record the
// scale keeps has no empty guide message before a set one (an empty message
// ends a record's messages), and a server reached over the LAN keeps no
// telephone number (a system data file writes it only for dial-up).
std::vector<sysdata::EDITOR_NUTRIENT> ScaleNutrients()
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients = systemtest::SampleNutrients();
  nutrients[3].guideMessages[1] = "Some sugar";
  return nutrients;
}

sysdata::COMBINED_DETAILS ScaleSettings()
{
  sysdata::COMBINED_DETAILS settings = emailtest::SampleSettings();
  settings.details.telephone[0] = '\0';
  return settings;
}

// The e-mail settings as the editor holds them: every field compared.
::testing::AssertionResult SameSettings(const sysdata::COMBINED_DETAILS& a, const sysdata::COMBINED_DETAILS& b)
{
  const sysdata::EMAIL_DETAILS_STRUC& x = a.details;
  const sysdata::EMAIL_DETAILS_STRUC& y = b.details;
  const std::pair<const char*, std::pair<const char*, const char*>> texts[] = {
    {"server", {x.serverName, y.serverName}}, {"telephone", {x.telephone, y.telephone}},
    {"user", {x.userName, y.userName}},       {"password", {x.password, y.password}},
    {"to", {x.sendTo, y.sendTo}},             {"copy", {x.copyTo, y.copyTo}},
    {"reply", {x.replyTo, y.replyTo}},
  };
  for (const auto& [what, pair] : texts)
    if (std::string(pair.first) != pair.second)
      return ::testing::AssertionFailure() << what << ": " << pair.first << " | " << pair.second;
  if (x.serverType != y.serverType || x.port != y.port || x.authenticationType != y.authenticationType ||
      std::memcmp(x.serverAddress, y.serverAddress, sizeof x.serverAddress) != 0)
    return ::testing::AssertionFailure() << "type, address, port " << x.port << " | " << y.port << " or login";
  for (std::size_t i = 0; i < sysdata::kAlertSlots; ++i)
    if (a.alerts[i].alertNumber != b.alerts[i].alertNumber || a.alerts[i].status != b.alerts[i].status ||
        a.alerts[i].triggerLimit != b.alerts[i].triggerLimit)
      return ::testing::AssertionFailure() << "alert slot " << i;
  return ::testing::AssertionSuccess();
}

class TryTheSystemRoad : public tztest::TryOutTest {
protected:
  std::string PictureStem() const override { return "tz-try-system"; }
  void BeforeStart() override
  {
    // The editors' generation, as the set-up sheet stores it.
    WriteProfileInt(CDataRoad::kSettingsSection, "Default Version", kGeneration - GetFirstQseriesVersionIndex());
  }
  void SetUp() override
  {
    tztest::TryOutTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_system = CDataRoad::Of(m_frame)->State().system;
    ASSERT_NE(m_system, nullptr);
    m_view = m_system->GetSystemFormView();
    ASSERT_NE(m_view, nullptr);
  }

  // The simulated scale as a shop left it: the sample nutrient definitions
  // and e-mail settings sent to it by another PC.
  void StartScaleWithItsData()
  {
    // The nutrient tables file each record under its number, the first byte
    // after the header.
    ASSERT_TRUE(m_scale.Start({QStringLiteral("--address"), QString::fromLatin1(kAddress),
                               QStringLiteral("--generation"), QStringLiteral("P7700"), QStringLiteral("--port"),
                               QString::number(CDataTransfer::kHostPort), QStringLiteral("--block-port"),
                               QString::number(CDataTransfer::kLinkPort), QStringLiteral("--prefix"),
                               QStringLiteral("%1:1").arg(kNutrientDefinitions), QStringLiteral("--prefix"),
                               QStringLiteral("%1:1").arg(kNutrientTexts), QStringLiteral("--no-record-status"),
                               QStringLiteral("-1120")},
                              QStringLiteral("block link on ") + QString::fromLatin1(kAddress), 1))
      << m_scale.Output().toStdString() << m_scale.Errors().toStdString();
    const std::string nutrients = File("shop.nut").toStdString();
    const std::string settings = File("shop.eal").toStdString();
    ASSERT_TRUE(systemtest::WriteNutrientFile(nutrients, kGeneration, ScaleNutrients()));
    ASSERT_TRUE(emailtest::WriteAlertFile(settings, kGeneration, ScaleSettings()));
    ASSERT_TRUE(m_link.Connect());
    EXPECT_EQ(CFileConvert(&m_link.Link(), nutrients, kGeneration, 0).OnHostNutriSendAll(), 0);
    EXPECT_EQ(CFileConvert(&m_link.Link(), settings, kGeneration, 0).OnHostEmailAlertSendAll(), 0);
  }

  // What the scale's store says of the kinds: the settings and definitions
  // read through the program's own receive into files of the test.
  std::pair<std::optional<sysdata::COMBINED_DETAILS>, std::vector<sysdata::EDITOR_NUTRIENT>> ReadTheScale()
  {
    const std::string settings = File("check.eal").toStdString();
    const std::string nutrients = File("check.nut").toStdString();
    EXPECT_EQ(CFileConvert(&m_link.Link(), settings, kGeneration, 0).OnHostEmailAlertReceiveAll(), 0);
    EXPECT_EQ(CFileConvert(&m_link.Link(), nutrients, kGeneration, 0).OnHostNutriReceiveAll(), 0);
    return {emailtest::ReadAlertFile(settings), systemtest::ReadNutrients(nutrients)};
  }

  // The System data tab clicked.
  void ClickSystemTab()
  {
    QTabBar* tabs = m_frame->GetTabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Settle();
    ASSERT_EQ(m_frame->GetActiveTab(), 1);
  }

  CSystemDoc* m_system = nullptr;
  CSystemFormView* m_view = nullptr;
  ScaleLink m_link;
};

TEST_F(TryTheSystemRoad, ReceiveEditSaveAndSendBack)
{
  ASSERT_NO_FATAL_FAILURE(StartScaleWithItsData());
  const Store before = m_link.Kinds();
  ASSERT_TRUE(before.count({kEmailDetails, {}}));
  ASSERT_TRUE(before.count({kNutrientDefinitions, QByteArray(1, char(kEditedNutrient))}));

  // 0. Communications: the scale's address.
  ASSERT_NO_FATAL_FAILURE(ChooseScaleAddress(kAddress));

  // 1. Receive the system data into a new file.
  const QString sis = File("scale.sis");
  ASSERT_NO_FATAL_FAILURE(SendOrReceive(
    CMainFrame::ID_FILE_RECEIVE, [&](QFileDialog* dialog) { tztest::TypeFileName(dialog, sis); }, "1-receive",
    kRowSystem));
  EXPECT_TRUE(m_notCarried.empty()) << Tables(m_notCarried);
  ASSERT_TRUE(QFileInfo::exists(sis)) << testing::PrintToString(Messages());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), HostErrorMsg(0));
  EXPECT_EQ(GetFileVersionIndex(sis.toStdString(), "S", nullptr, nullptr), kGeneration);
  EXPECT_TRUE(systemtest::SameNutrients(systemtest::ReadNutrients(sis.toStdString(), "S"),
                                        ScaleNutrients()));
  const auto received = emailtest::ReadAlertFile(sis.toStdString(), "S");
  ASSERT_TRUE(received);
  EXPECT_TRUE(SameSettings(*received, ScaleSettings()));

  // 2. The file opened, the System data tab clicked: its pages show it.
  Run(CDataRoad::ID_FILE_OPEN, {PressLoadFile(), On<CFileSaveExtDlg>([&](CFileSaveExtDlg* dialog) {
        ClickFile(dialog, sis);
        dialog->accept();
      })});
  EXPECT_TRUE(Messages().empty() || Messages().back() == HostErrorMsg(0)) << testing::PrintToString(Messages());
  ASSERT_NO_FATAL_FAILURE(ClickSystemTab());
  auto* nutrientPage = dynamic_cast<CNutriDef*>(m_view->GetNutrientPage());
  auto* emailPage = dynamic_cast<CEmailDetails*>(m_view->GetEmailPage());
  ASSERT_NE(nutrientPage, nullptr);
  ASSERT_NE(emailPage, nullptr);
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, nutrientPage));
  CGridCtrl& grid = nutrientPage->Grid();
  EXPECT_EQ(systemtest::Shown(grid, kEditedNutrient, nutridef::kDescriptionColumn), "Fat");
  EXPECT_FALSE(m_system->IsModified());
  EXPECT_TRUE(Picture(*m_frame, "2-opened"));

  // 3. The e-mail details page: the server's name and port typed.
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, emailPage));
  auto* server = emailPage->findChild<QLineEdit*>(DialogControlName(CEmailDetails::IDC_SERVER));
  auto* port = emailPage->findChild<CIntegerEdit*>(DialogControlName(CEmailDetails::IDC_PORT));
  ASSERT_NE(server, nullptr);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(server->text().toStdString(), "mail.shop.test");
  EXPECT_EQ(port->GetValue(), 587);
  server->setFocus();
  server->selectAll();
  QTest::keyClicks(server, QString::fromLatin1(kServer));
  port->setFocus();
  for (int n = 0; n < 6; ++n)
    QTest::keyClick(port, Qt::Key_Backspace);
  QTest::keyClicks(port, QString::number(kPort));
  ASSERT_EQ(port->GetValue(), kPort);
  Settle(200);
  EXPECT_TRUE(Picture(*m_frame, "3-email"));

  // 4. The nutrients page: the description of one clicked, clicked again
  // to edit, rubbed out and retyped.
  ASSERT_NO_FATAL_FAILURE(ClickPage(m_view, nutrientPage));
  QWidget* editor = systemtest::OpenCellEditor(grid, kEditedNutrient, nutridef::kDescriptionColumn);
  ASSERT_NE(editor, nullptr) << "the cell opens its editor";
  for (int n = 0; n < 3; ++n)
    QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QString::fromLatin1(kDescription));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_STREQ(m_system->Nutrients()[kEditedNutrient].fixed.name, kDescription);
  EXPECT_TRUE(m_system->IsModified());
  Settle(200);
  EXPECT_TRUE(Picture(*m_frame, "4-nutrients"));

  // 5. Save: the received file holds both changes.
  Run(CDataRoad::ID_FILE_SAVE, {});
  EXPECT_TRUE(Messages().empty() || Messages().back() == HostErrorMsg(0)) << testing::PrintToString(Messages());
  EXPECT_FALSE(m_system->IsModified());
  std::vector<sysdata::EDITOR_NUTRIENT> expectedNutrients = ScaleNutrients();
  CopyFixedText(expectedNutrients[kEditedNutrient].fixed.name, kDescription);
  sysdata::COMBINED_DETAILS expectedSettings = ScaleSettings();
  CopyFixedText(expectedSettings.details.serverName, kServer);
  expectedSettings.details.port = kPort;
  EXPECT_EQ(GetFileVersionIndex(sis.toStdString(), "S", nullptr, nullptr), kGeneration);
  EXPECT_TRUE(systemtest::SameNutrients(systemtest::ReadNutrients(sis.toStdString(), "S"), expectedNutrients));
  const auto saved = emailtest::ReadAlertFile(sis.toStdString(), "S");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(SameSettings(*saved, expectedSettings));
  Settle(200);
  EXPECT_TRUE(Picture(*m_frame, "5-saved"));

  // 6. Send the saved file back.
  ASSERT_NO_FATAL_FAILURE(SendOrReceive(
    CMainFrame::ID_FILE_SEND, [&](QFileDialog* dialog) { ClickFile(dialog, sis); }, "6-send", kRowSystem));
  EXPECT_TRUE(m_notCarried.empty()) << Tables(m_notCarried);
  EXPECT_TRUE(Said(HostErrorMsg(0))) << testing::PrintToString(Messages());

  // On the scale: the two changed records and nothing else of the kinds.
  const Store after = m_link.Kinds();
  const StoreKey changed[] = {{kEmailDetails, {}}, {kNutrientDefinitions, QByteArray(1, char(kEditedNutrient))}};
  for (const auto& [key, record] : before) {
    const bool edited = std::find(std::begin(changed), std::end(changed), key) != std::end(changed);
    ASSERT_TRUE(after.count(key)) << key.first << " " << key.second.toHex().toStdString();
    if (edited)
      EXPECT_NE(after.at(key), record) << key.first;
    else
      EXPECT_EQ(after.at(key).toHex().toStdString(), record.toHex().toStdString()) << key.first;
  }
  for (const auto& [key, record] : after)
    EXPECT_TRUE(before.count(key)) << "a record the scale did not hold: " << key.first << " "
                                   << key.second.toHex().toStdString();
  const auto [onScale, nutrientsOnScale] = ReadTheScale();
  ASSERT_TRUE(onScale);
  EXPECT_TRUE(SameSettings(*onScale, expectedSettings));
  EXPECT_TRUE(systemtest::SameNutrients(nutrientsOnScale, expectedNutrients));

  EXPECT_TRUE(m_scale.Stop()) << m_scale.Output().toStdString();
}

} // namespace trysystem
