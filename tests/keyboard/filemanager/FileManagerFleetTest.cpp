// The file manager sending to a shop's fleet, driven through its dialog as a
// user does (the scales ticked in the tree, Send clicked), against simulated
// scales that misbehave as scales in a shop do: one reads slowly, one stops
// reading, one refuses the connection, one says nothing to the version query
// or after connecting, one answers late, one drops the connection part way,
// one refuses the file or a table. Every scale gets its own outcome, the run
// goes on past each failure when told to, and the grid tells which scale holds
// the data. The bounds are short here; the scales' pace makes them count.
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/TransferReasons.h"

#include "bench/SamplePluFile.h"
#include "comms/report/HostErrorMsg.h"
#include "comms/report/HostReport.h"
#include "core/app/AppCore.h"
#include "core/host/HComms.h"
#include "core/widgets/ListCtrlEx.h"
#include "platform/ddx/DataExchange.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/comms/workers/ScaleDataSet.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/keyboard/filemanager/QuietDiscovery.h"
#include "tests/support/ModalScript.h"
#include "tests/support/OwnLoopbackByte.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace fmtest;
namespace bl = fakescale::blocklink;

namespace {

constexpr int kWatchdogMs = 500;
constexpr int kBlockFileBytes = 300 * 1000;
constexpr int kHostRecords = 40;

// A scale of the fleet: its generation on the block-link port (the version
// query), the host port for a host generation, or neither (a scale that
// refuses the connection). Addresses 127.x.<net>.<n>, x of the process, so
// shards running at once never meet on the fixed ports.
struct FleetScale {
  FleetScale(int net, int n, const QByteArray& protocol, bool blockPort, bool hostPort)
    : scale(QHostAddress(QStringLiteral("127.%1.%2.%3").arg(tztest::OwnLoopbackByte(20, 70)).arg(net).arg(n)))
  {
    if (blockPort) {
      EXPECT_TRUE(scale.StartBlockLink(CFileManagerComms::kLinkPort));
    }
    if (hostPort) {
      EXPECT_TRUE(scale.StartHostProtocol(CFileManagerComms::kHostPort));
      tztest::KeepScaleData(scale, GetNearestProtocolIndex(protocol.constData()));
    }
    AnswerVersionQueryAs(scale, protocol);
  }
  std::string Address() const { return scale.Address().toString().toStdString(); }
  fakescale::FakeScale scale;
};

// A PLU block file of about bytes, in blocks of 1000 characters.
QByteArray BlockFileOf(int bytes)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < bytes / 1000; ++i)
    blocks.append(bl::BlockData(1000, i));
  return bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00400 v4.00"), blocks);
}

class FileManagerFleet : public testing::Test {
protected:
  // A silent scale is given up on sooner than a real one would be.
  void SetUp() override { comms.SetVersionQueryTimeout(1500); }
  void TearDown() override
  {
    dialog.reset();
    model.reset();
  }

  FleetScale& AddScale(int net, const QByteArray& protocol, bool blockPort = true, bool hostPort = false)
  {
    return scales.emplace_back(net, static_cast<int>(scales.size()) + 1, protocol, blockPort, hostPort);
  }
  // The editors speak the scales' generation.
  void EditorsOf(const QByteArray& protocol)
  {
    docs.version = GetNearestProtocolIndex(protocol.constData());
    docs.type = 0;
  }

  // The dialog for sending PLUs, the fleet's scales found and ticked in its tree.
  void OpenWithTheFleet(const CTransferWatch::Bounds& bounds)
  {
    model = std::make_unique<CFileManagerModel>(true, DATA_PLU, frame, docs, converter, comms);
    model->SetTransferBounds(bounds);
    dialog = std::make_unique<CFileManagerDlg>(*model);
    ASSERT_TRUE(tztest::WaitUntil([&] { return !dialog->IsScanning(); }, 5000));
    CPortMap ports;
    auto& group = ports[28700];
    group = std::make_unique<portD>();
    group->m_dwPort = 28700;
    for (const FleetScale& scale : scales) {
      CScaleIPID& record = records.emplace_back();
      record.m_strIP = scale.Address();
      record.m_nScalePort = 28700;
      record.m_strVersion = "v4.00";
      record.m_cReplyKind = 'S';
      group->m_scales.InsertSorted(&record);
    }
    dialog->PopulateTree(ports, false);
    dialog->Tree()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(dialog->CheckedScales().size(), scales.size());
    QObject::connect(model.get(), &CFileManagerModel::ProgressChanged,
                     [this] { shown.push_back(model->GetProgressText()); });
    QObject::connect(model.get(), &CFileManagerModel::CurrentRowChanged, [this](int row) { rows.push_back(row); });
  }
  void ClickSend()
  {
    auto* send = dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_SEND));
    ASSERT_TRUE(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
  }
  void ClickCancel()
  {
    QTest::mouseClick(dialog->findChild<QPushButton*>(DialogControlName(CFileManagerDlg::IDC_CANCEL)),
                      Qt::LeftButton);
  }
  void WaitForTheRun() { ASSERT_TRUE(tztest::WaitUntil([&] { return !model->IsBusy(); }, 60000)); }
  std::vector<std::string> GridStatuses() const
  {
    std::vector<std::string> texts;
    for (int row = 0; row < dialog->Grid()->rowCount(); ++row) {
      const QTableWidgetItem* cell = dialog->Grid()->item(row, 1);
      texts.push_back(cell ? cell->text().toStdString() : std::string());
    }
    return texts;
  }
  // The reasons the run asked about, and to whom.
  std::vector<std::pair<std::string, std::string>> Questions() const
  {
    std::vector<std::pair<std::string, std::string>> asked;
    for (const auto& call : prompt.Calls())
      asked.emplace_back(call.caption, call.text);
    return asked;
  }
  static std::string Failed(const std::string& reason) { return GetLangString(4, "failed", 6061) + " - " + reason; }
  static bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
  static bool EndsWith(const std::string& text, const std::string& end)
  {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  QuietDiscovery quiet; // first: it outlives every dialog
  std::list<FleetScale> scales;
  std::list<CScaleIPID> records;
  FakeFrame frame;
  FakeDocs docs;
  FakeConverter converter;
  CFileManagerComms comms;
  tztest::RecordingPrompt prompt;
  std::unique_ptr<CFileManagerModel> model;
  std::unique_ptr<CFileManagerDlg> dialog;
  std::vector<std::string> shown;
  std::vector<int> rows;
};

} // namespace

TEST_F(FileManagerFleet, BlockLinkScalesEachGetTheirOwnOutcomeAndTheRunGoesOnPastEveryFailure)
{
  const QByteArray file = BlockFileOf(kBlockFileBytes);
  converter.bytes = file;
  docs.records[DATA_PLU] = 300;
  EditorsOf("P0400");
  const std::string complete = GetLangString(4, "complete", 6060);
  const std::string total = transferreason::Amount(static_cast<unsigned long long>(file.size()));
  struct Case {
    const char* what;
    std::function<void(fakescale::FakeScale&)> misbehave;
    bool blockPort;
    std::function<bool(const std::string&)> status; // the row's outcome
    int filesTaken; // what reached the scale whole: 1 the file, 0 nothing, -1 the refused file
  };
  const std::vector<Case> cases = {
    // Ten times the watchdog's period at its own pace: every block it takes
    // is a sign of progress.
    {"a scale that reads slowly", [](fakescale::FakeScale& s) { s.SetBlockReadRate(100 * 1000); }, true,
     [&](const std::string& t) { return t == complete; }, 1},
    {"a scale that refuses the connection", nullptr, false,
     [&](const std::string& t) { return t == Failed(GetLangString(4, "connectionRefused", 6455)); }, 0},
    {"a scale silent on the version query", [](fakescale::FakeScale& s) { s.InjectBlockFault(fakescale::BlockFault::Silent); },
     true, [&](const std::string& t) { return t == Failed(GetLangString(4, "noAnswerInTime", 6456)); }, 0},
    {"a scale that stops reading part way", [](fakescale::FakeScale& s) { s.SetBlockReadStop(100 * 1000); }, true,
     [&](const std::string& t) { return t == Failed(HostErrorMsg(-1111)); }, 0},
    // Its own small buffers hold little of what it did not read: the PC
    // sees where the file stood.
    {"a scale that drops the connection part way",
     [](fakescale::FakeScale& s) {
       s.SetBlockReadRate(400 * 1000);
       s.SetBlockDropAt(100 * 1000);
       s.InjectBlockFault(fakescale::BlockFault::Pass);
       s.InjectBlockFault(fakescale::BlockFault::DropWhileReceiving);
     },
     true,
     [&](const std::string& t) {
       return StartsWith(t, Failed("The connection was lost at ")) && EndsWith(t, " of " + total + ".") &&
              t.find(" of " + total + " of") == std::string::npos;
     },
     0},
    {"a scale that refuses the file",
     [](fakescale::FakeScale& s) {
       s.InjectBlockFault(fakescale::BlockFault::Pass);
       s.InjectBlockFault(fakescale::BlockFault::NakAfterFile);
     },
     true, [&](const std::string& t) { return t == Failed(GetLangString(4, "fileRefused", 6458)); }, -1},
    // It checks and stores the whole file before it answers: the answer is
    // read before the scale is judged.
    {"a scale that answers late", [](fakescale::FakeScale& s) { s.SetBlockAnswerPause(3 * kWatchdogMs); }, true,
     [&](const std::string& t) { return t == complete; }, 1},
    {"a scale that behaves", nullptr, true, [&](const std::string& t) { return t == complete; }, 1},
  };
  for (const Case& c : cases) {
    FleetScale& scale = AddScale(45, "P0400", c.blockPort);
    if (c.misbehave)
      c.misbehave(scale.scale);
  }
  CTransferWatch::Bounds bounds;
  bounds.watchdogMs = kWatchdogMs;
  ASSERT_NO_FATAL_FAILURE(OpenWithTheFleet(bounds));
  ASSERT_NO_FATAL_FAILURE(ClickSend());
  ASSERT_NO_FATAL_FAILURE(WaitForTheRun());

  const std::vector<std::string> statuses = GridStatuses();
  ASSERT_EQ(statuses.size(), cases.size());
  std::vector<std::pair<std::string, std::string>> expectedQuestions;
  auto scale = scales.begin();
  for (size_t i = 0; i < cases.size(); ++i, ++scale) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_TRUE(cases[i].status(statuses[i])) << statuses[i];
    // "Failed - " and the reason the question gave.
    if (statuses[i] != complete)
      expectedQuestions.emplace_back(scale->Address(), statuses[i].substr(Failed("").size()));
    if (cases[i].filesTaken != 0) {
      EXPECT_EQ(scale->scale.ReceivedBlockFiles(), QList<QByteArray>{SentAs(file, 'U')});
    } else {
      EXPECT_TRUE(scale->scale.ReceivedBlockFiles().isEmpty());
    }
  }
  EXPECT_EQ(Questions(), expectedQuestions);
  // The bar showed the served scale's share as it went, and the grid moved
  // from row to row.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& text) {
    return text.size() > 1 && text.back() == '%' && text != "100%" && text != "0%";
  })) << testing::PrintToString(shown);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, -1}));
  EXPECT_EQ(comms.GetLink(), nullptr);
}

TEST_F(FileManagerFleet, HostScalesEachGetTheirOwnOutcomeAndTheRunGoesOnPastEveryFailure)
{
  EditorsOf("P6000");
  QTemporaryDir dir;
  const std::string sample = dir.filePath(QStringLiteral("plu.dat")).toStdString();
  ASSERT_TRUE(tzbench::WriteSamplePluFile(sample, gen::kP6000, kHostRecords));
  QFile sampleFile(QString::fromStdString(sample));
  ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
  converter.bytes = sampleFile.readAll();
  docs.records[DATA_PLU] = kHostRecords;
  const std::string complete = GetLangString(4, "complete", 6060);
  const std::string of = " of " + std::to_string(kHostRecords) + ".";
  struct Case {
    const char* what;
    std::function<void(fakescale::FakeScale&)> misbehave;
    bool hostPort;
    std::function<bool(const std::string&)> status;
    bool holdsTheRecords;
  };
  const std::vector<Case> cases = {
    {"a scale whose host port refuses the connection", nullptr, false,
     [&](const std::string& t) { return t == Failed(GetLangString(4, "connectionRefused", 6455)); }, false},
    {"a scale silent after connecting",
     [](fakescale::FakeScale& s) { s.InjectFault(fakescale::Fault::Silent, 1000000); }, true,
     [&](const std::string& t) { return t == Failed(GetLangString(4, "noAnswerInTime", 6456)); }, false},
    {"a scale whose every reply comes late", [](fakescale::FakeScale& s) { s.SetReplyDelay(150); }, true,
     [&](const std::string& t) {
       return StartsWith(t, Failed("The transfer advanced too slowly to finish: ")) &&
              t.find(" of " + std::to_string(kHostRecords) + " in ") != std::string::npos;
     },
     false},
    {"a scale that drops the connection part way",
     [](fakescale::FakeScale& s) {
       s.InjectFault(fakescale::Fault::None, 12);
       s.InjectFault(fakescale::Fault::CloseConnection);
     },
     true,
     [&](const std::string& t) { return StartsWith(t, Failed("The connection was lost at record ")) && EndsWith(t, of); },
     false},
    {"a scale that refuses a table",
     [](fakescale::FakeScale& s) { s.SetReplyStatus(13, static_cast<qint16>(-1108)); }, true,
     [&](const std::string& t) { return t == Failed(HostErrorMsg(-1108)); }, false},
    {"a scale that behaves", nullptr, true, [&](const std::string& t) { return t == complete; }, true},
  };
  for (const Case& c : cases) {
    FleetScale& scale = AddScale(46, "P6000", true, c.hostPort);
    if (c.misbehave)
      c.misbehave(scale.scale);
  }
  CTransferWatch::Bounds bounds;
  bounds.hostSilenceMs = 1500;
  bounds.hostPaceWarmUpMs = 1000;
  bounds.hostPaceLimitMs = 2000;
  ASSERT_NO_FATAL_FAILURE(OpenWithTheFleet(bounds));
  // The table the scale refused is reported, with its reason.
  std::vector<CHostReportModel::Row> reported;
  tztest::ModalScript script({tztest::On<CHostReport>([&](CHostReport* report) {
    for (int row = 0; row < report->GetList()->GetItemCount(); ++row) {
      CHostReportModel::Row cells;
      for (int column = 0; column < CHostReportModel::kColumnCount; ++column)
        cells[static_cast<size_t>(column)] =
          QString::fromStdU16String(report->GetList()->GetItemText(row, column)).toStdString();
      reported.push_back(cells);
    }
    report->accept();
  })});
  ASSERT_NO_FATAL_FAILURE(ClickSend());
  ASSERT_NO_FATAL_FAILURE(WaitForTheRun());

  const std::vector<std::string> statuses = GridStatuses();
  ASSERT_EQ(statuses.size(), cases.size());
  auto scale = scales.begin();
  std::vector<std::string> reasonsAsked;
  for (size_t i = 0; i < cases.size(); ++i, ++scale) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_TRUE(cases[i].status(statuses[i])) << statuses[i];
    if (statuses[i] != complete)
      reasonsAsked.push_back(statuses[i].substr(Failed("").size()));
    if (cases[i].holdsTheRecords && cases[i].hostPort) {
      EXPECT_EQ(scale->scale.RecordKeys(13).size(), qsizetype{kHostRecords});
    }
  }
  // The refused table's box came before the question about that scale.
  std::vector<std::string> asked;
  for (const auto& call : prompt.Calls())
    if (call.text != GetLangString(30, "notAllData", 9026))
      asked.push_back(call.text);
  EXPECT_EQ(asked, reasonsAsked);
  // The refused table once, with the refusal as its reason.
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0][CHostReportModel::kCommandColumn], "      13");
  EXPECT_EQ(reported[0][CHostReportModel::kReasonColumn], HostErrorMsg(-1108));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
}

// A cancel keeps the grid: each row complete, "Cancelled: partial data" or
// not served, until the user closes the dialog.
TEST_F(FileManagerFleet, ACancelledRunKeepsItsGridOnScreenUntilClosed)
{
  const QByteArray file = BlockFileOf(kBlockFileBytes);
  converter.bytes = file;
  docs.records[DATA_PLU] = 300;
  EditorsOf("P0400");
  AddScale(47, "P0400");
  AddScale(47, "P0400").scale.SetBlockReadRate(100 * 1000);
  AddScale(47, "P0400");
  CTransferWatch::Bounds bounds;
  bounds.watchdogMs = kWatchdogMs;
  ASSERT_NO_FATAL_FAILURE(OpenWithTheFleet(bounds));
  dialog->show();
  ASSERT_NO_FATAL_FAILURE(ClickSend());
  // The slow scale has taken part of its file.
  ASSERT_TRUE(tztest::WaitUntil([&] { return rows.size() >= 2 && model->GetProgress() > 0; }, 30000))
    << testing::PrintToString(rows) << testing::PrintToString(GridStatuses()) << testing::PrintToString(shown);
  prompt.Answer(TZ_IDYES);
  ASSERT_NO_FATAL_FAILURE(ClickCancel());
  ASSERT_NO_FATAL_FAILURE(WaitForTheRun());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(GridStatuses(), (std::vector<std::string>{GetLangString(4, "complete", 6060),
                                                      GetLangString(4, "cancelledPartial", 6454), ""}));
  ASSERT_FALSE(prompt.Calls().empty());
  EXPECT_EQ(prompt.Calls().front().text, GetLangString(30, "cancelTransfer", 9011));
  EXPECT_EQ(prompt.Calls().size(), 1u);
  EXPECT_TRUE(scales.back().scale.RemoteMessages().isEmpty());
  // Closing is the user's: no question now.
  ASSERT_NO_FATAL_FAILURE(ClickCancel());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(prompt.Calls().size(), 1u);
}
