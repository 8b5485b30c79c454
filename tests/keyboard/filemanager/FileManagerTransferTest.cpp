// The file manager's engine with its real connections against simulated
// scales on 127.0.44.x: block-file generations over the block-file link,
// host-protocol generations through the worker. The editors and the
// converter are stand-ins; the converter writes the scale's own sample file.
#include "keyboard/filemanager/FileManagerComms.h"
#include "keyboard/filemanager/FileManagerModel.h"

#include "comms/report/HostErrorMsg.h"
#include "core/app/AppCore.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <list>
#include <memory>

using namespace fmtest;
namespace bl = fakescale::blocklink;

namespace {

// A scale of the generation protocol; a host generation also listens on the
// host port.
struct SimScale {
  SimScale(int last, const QByteArray& protocol, bool host)
    : scale(QHostAddress(QStringLiteral("127.0.44.%1").arg(last)))
  {
    EXPECT_TRUE(scale.StartBlockLink(CFileManagerComms::kLinkPort));
    if (host) {
      EXPECT_TRUE(scale.StartHostProtocol(CFileManagerComms::kHostPort));
    }
    AnswerVersionQueryAs(scale, protocol);
  }
  std::string Address() const { return scale.Address().toString().toStdString(); }
  fakescale::FakeScale scale;
};

class FileManagerTransferTest : public testing::Test {
protected:
  SimScale& AddScale(int last, const QByteArray& protocol = "P0400", bool host = false)
  {
    m_scales.emplace_back(last, protocol, host);
    return m_scales.back();
  }
  // The editors speak the generation of this scale.
  void EditorsLike(const SimScale& scale)
  {
    const ScaleVersion version = comms.QueryVersion(scale.Address());
    ASSERT_GE(version.index, 0);
    docs.version = version.index;
    docs.type = version.scaleType;
  }
  std::unique_ptr<CFileManagerModel> Make(bool send, DATATYPE type, const std::vector<std::string>& ips)
  {
    auto model = std::make_unique<CFileManagerModel>(send, type, frame, docs, converter, comms);
    model->SetScales(ips);
    return model;
  }
  static bool Ended(const CFileManagerModel& model) { return !model.IsBusy(); }

  std::list<SimScale> m_scales;
  FakeFrame frame;
  FakeDocs docs;
  FakeConverter converter;
  CFileManagerComms comms;
  tztest::RecordingPrompt prompt;
};

} // namespace

TEST_F(FileManagerTransferTest, ASendToThreeScalesWhereTheSecondIsDeclined)
{
  SimScale& first = AddScale(1);
  SimScale& second = AddScale(2, "P0300");
  SimScale& third = AddScale(3);
  ASSERT_NO_FATAL_FAILURE(EditorsLike(first));
  docs.records[DATA_PLU] = 3;
  converter.bytes = first.scale.BlockFile();
  prompt.Answer(TZ_IDNO);
  auto model = Make(true, DATA_PLU, {first.Address(), second.Address(), third.Address()});
  model->OnSend();
  ASSERT_TRUE(tztest::WaitUntil([&] { return Ended(*model); }, 30000));
  std::vector<std::string> statuses;
  for (const auto& scale : model->Scales())
    statuses.push_back(scale.status);
  EXPECT_EQ(statuses, (std::vector<std::string>{GetLangString(4, "complete", 6060), GetLangString(4, "skipped", 6064),
                                                GetLangString(4, "complete", 6060)}));
  for (SimScale* scale : {&first, &third}) {
    ASSERT_EQ(scale->scale.ReceivedBlockFilesByCode().size(), 1) << scale->Address();
    EXPECT_EQ(scale->scale.ReceivedBlockFilesByCode().front().remoteCode, 2);
    EXPECT_EQ(scale->scale.ReceivedBlockFilesByCode().front().bytes, SentAs(converter.bytes, 'U'));
  }
  EXPECT_TRUE(second.scale.ReceivedBlockFiles().isEmpty());
  EXPECT_TRUE(second.scale.RemoteMessages().isEmpty());
  // The only question was the generation of the second scale.
  EXPECT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(comms.GetLink(), nullptr);
}

TEST_F(FileManagerTransferTest, AReceiveHandsTheScalesFileToTheFrame)
{
  SimScale& scale = AddScale(4);
  const QByteArray file = scale.scale.BlockFile();
  prompt.Answer(TZ_IDYES);
  auto model = Make(false, DATA_NONE, {scale.Address()});
  bool finished = false;
  QObject::connect(model.get(), &CFileManagerModel::Finished, [&] { finished = true; });
  model->OnReceive();
  ASSERT_TRUE(tztest::WaitUntil([&] { return finished; }, 30000));
  ASSERT_EQ(frame.loads.size(), 1u);
  EXPECT_TRUE(frame.loads[0].received);
  EXPECT_EQ(frame.loadedBytes, file);
  // All data was asked for.
  ASSERT_EQ(scale.scale.RemoteMessages().size(), 1);
  EXPECT_TRUE(scale.scale.RemoteMessages().front().contains("0003"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(frame.loads[0].path)));
}

TEST_F(FileManagerTransferTest, ASilentScaleFailsWithTheTimeOutTextInBoundedTime)
{
  SimScale& silent = AddScale(5);
  SimScale& next = AddScale(6);
  ASSERT_NO_FATAL_FAILURE(EditorsLike(silent));
  docs.records[DATA_PLU] = 1;
  converter.bytes = silent.scale.BlockFile();
  // The version query is answered; the transfer's request is not.
  silent.scale.InjectBlockFault(fakescale::BlockFault::Pass);
  silent.scale.InjectBlockFault(fakescale::BlockFault::Silent, 5);
  auto model = Make(true, DATA_PLU, {silent.Address(), next.Address()});
  model->SetWatchdogPeriod(500);
  QElapsedTimer elapsed;
  elapsed.start();
  model->OnSend();
  ASSERT_TRUE(tztest::WaitUntil([&] { return Ended(*model); }, 30000));
  EXPECT_LT(elapsed.elapsed(), 15000);
  EXPECT_EQ(model->Scales()[0].status, GetLangString(4, "failed", 6061) + " - " + HostErrorMsg(-1111));
  EXPECT_EQ(model->Scales()[1].status, GetLangString(4, "complete", 6060));
  EXPECT_TRUE(silent.scale.ReceivedBlockFiles().isEmpty());
  EXPECT_EQ(next.scale.ReceivedBlockFiles().size(), 1);
}

TEST_F(FileManagerTransferTest, ABlockFileScaleWithOnlyKeyboardsTickedIsRefused)
{
  SimScale& scale = AddScale(7);
  ASSERT_NO_FATAL_FAILURE(EditorsLike(scale));
  docs.records[DATA_KEYBOARDS] = 2;
  converter.bytes = scale.scale.BlockFile();
  auto model = Make(true, DATA_KEYBOARDS, {scale.Address()});
  model->OnSend();
  ASSERT_TRUE(tztest::WaitUntil([&] { return Ended(*model); }, 30000));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "remoteCommandError", 5566));
  EXPECT_EQ(prompt.Calls()[0].caption, scale.Address());
  // Code 22 never left the PC.
  EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());
  EXPECT_EQ(comms.GetLink(), nullptr);
}

TEST_F(FileManagerTransferTest, AHostReceiveGoesThroughTheWorkerAndItsFailureIsTold)
{
  SimScale& scale = AddScale(8, "P6000", true);
  // A scale that keeps nothing: every table answers "no record".
  scale.scale.SetDefaultEmptyStatus(-1120);
  prompt.Answer(TZ_IDYES);
  auto model = Make(false, DATA_NONE, {scale.Address()});
  bool finished = false;
  QObject::connect(model.get(), &CFileManagerModel::Finished, [&] { finished = true; });
  model->OnReceive();
  EXPECT_EQ(model->GetLinkMode(), CFileManagerModel::kLinkHost);
  EXPECT_TRUE(comms.TransferRunning());
  EXPECT_EQ(model->Scales()[0].status, GetLangString(15, "receiving", 6448));
  ASSERT_TRUE(tztest::WaitUntil([&] { return finished; }, 60000));
  EXPECT_EQ(model->Scales()[0].status, GetLangString(4, "failed", 6061) + " - " + HostErrorMsg(-1120));
  ASSERT_FALSE(prompt.Calls().empty());
  EXPECT_EQ(prompt.Calls().back().text, HostErrorMsg(-1120));
  EXPECT_TRUE(frame.loads.empty());
  EXPECT_FALSE(comms.TransferRunning());
  // The scale was asked over the host protocol, not the block-file link.
  EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());
}

TEST_F(FileManagerTransferTest, AFileTheScaleRefusesFailsAndTheRunGoesOnWhenTold)
{
  SimScale& refusing = AddScale(9);
  SimScale& next = AddScale(10);
  ASSERT_NO_FATAL_FAILURE(EditorsLike(refusing));
  docs.records[DATA_PLU] = 1;
  converter.bytes = refusing.scale.BlockFile();
  refusing.scale.InjectBlockFault(fakescale::BlockFault::Pass);
  refusing.scale.InjectBlockFault(fakescale::BlockFault::NakAfterFile, 5);
  // OK: go on with the next scale.
  prompt.Answer(TZ_IDOK);
  auto model = Make(true, DATA_PLU, {refusing.Address(), next.Address()});
  model->OnSend();
  ASSERT_TRUE(tztest::WaitUntil([&] { return Ended(*model); }, 30000));
  EXPECT_EQ(model->Scales()[0].status, GetLangString(4, "failed", 6061) + " - " + GetLangString(4, "fileRefused", 6458));
  EXPECT_EQ(model->Scales()[1].status, GetLangString(4, "complete", 6060));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(4, "fileRefused", 6458));
  EXPECT_EQ(next.scale.ReceivedBlockFiles().size(), 1);
}
