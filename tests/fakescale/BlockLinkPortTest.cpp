// The block-link port as a bare client sees it: one connection carries the
// version queries, the restore's ":WIZARDMODE:" and the transfers of a whole
// backup or restore, one after another.
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/VersionReply.h"

#include <gtest/gtest.h>

#include <utility>

namespace fakescale::test {
namespace {

using namespace blocklink;

// The form used over TCP: code 3 becomes DEL STX "0003" ETX and a NUL, which the session takes as
// part of the same message.
QByteArray Remote(int code)
{
  return QByteArray(1, DEL) + STX + QByteArray::number(code).rightJustified(4, '0') + ETX + '\0';
}

// What the client must read for one whole transfer, four bytes more than the file: two ESC and DC2
// before it, DC4 after it.
QByteArray Sent(const QByteArray& file)
{
  return QByteArray(2, ESC) + DC2 + file + DC4;
}

// The length is given so that the NUL ending the command is kept: 14 characters and the NUL make
// 15.
const QByteArray kVersionQuery(":WHICHVERSION:\0", 15);

class BlockLinkPort : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Both checks are fatal, so a test body does not run without a connection; the port is asked
    // for only once the scale listens.
    ASSERT_TRUE(scale.StartBlockLink());
    ASSERT_TRUE(client.Connect(scale.Address(), scale.BlockLinkPort()));
  }

  QByteArray Read(const QByteArray& expected) { return client.Read(int(expected.size())); }

  // The client is declared after the scale and so is destroyed first, while the scale it talks to
  // still exists.
  FakeScale scale;
  RawHostClient client;
};

TEST_F(BlockLinkPort, BackupTakesEachFileOnTheConnectionOfTheVersionQueries)
{
  const QByteArray machine = MakeBlockFile(MakeBlockHeader('D', "Veldra Q", "00350"), {"mac"});
  const QByteArray system = MakeBlockFile(MakeBlockHeader('S', "Veldra Q", "00350"), {"sis", "more"});
  const QByteArray wizard = MakeBlockFile(MakeBlockHeader('A', "Veldra Q", "00350"), {"aod"});
  scale.SetBlockFile(remotecode::kSendMachineData, machine);
  scale.SetBlockFile(remotecode::kSendSystemData, system);
  scale.SetBlockFile(remotecode::kSendWizardData, wizard);
  EXPECT_EQ(scale.BlockFile(remotecode::kSendWizardData), wizard);

  // The worker's query, then the second one of its identification.
  const QByteArray reply = versionreply::DefaultReply();
  client.Send(kVersionQuery);
  EXPECT_EQ(Read(reply), reply);
  client.Send(kVersionQuery);
  EXPECT_EQ(Read(reply), reply);

  for (const auto& [code, file] : {std::pair{remotecode::kSendMachineData, machine},
                                   std::pair{remotecode::kSendSystemData, system},
                                   std::pair{remotecode::kSendWizardData, wizard}}) {
    SCOPED_TRACE(code);
    client.Send(Remote(code));
    EXPECT_EQ(Read(Sent(file)), Sent(file));
    client.Send(QByteArray(1, ACK));
  }
  // A query after the transfers is answered as well.
  client.Send(kVersionQuery);
  EXPECT_EQ(Read(reply), reply);
  // Bytes on one connection are handled in order, so the reply just read shows that the scale has
  // already taken the last ACK.
  EXPECT_EQ(scale.BlockAcks(), 3);
  EXPECT_EQ(scale.BlockCommands(), QList<QByteArray>(3, kVersionQuery));
}

TEST_F(BlockLinkPort, RestoreAfterWizardModeKeepsEachFileWithItsCode)
{
  const QByteArray reply = versionreply::DefaultReply();
  client.Send(kVersionQuery);
  EXPECT_EQ(Read(reply), reply);
  // Twelve characters, the NUL that ends the command and two more NULs, which the idle scale
  // ignores; the log checked below therefore holds only 13 bytes.
  client.Send(QByteArray(":WIZARDMODE:\0\0\0", 15));
  EXPECT_TRUE(client.Quiet());

  const QByteArray machine = MakeBlockFile(MakeBlockHeader('D', "Veldra Q", "00350"), {"mac"});
  const QByteArray system = MakeBlockFile(MakeBlockHeader('S', "Veldra Q", "00350"), {"sis", "more"});
  for (const auto& [code, file] : {std::pair{remotecode::kTakeMachineData, machine},
                                   std::pair{remotecode::kTakeSystemData, system}}) {
    SCOPED_TRACE(code);
    client.Send(Remote(code));
    EXPECT_EQ(client.Read(3), QByteArray(2, ESC) + DC1);
    client.Send(file);
    EXPECT_EQ(client.Read(1), QByteArray(1, DC3));
  }
  // The session records a file before it queues DC3, so the list is complete once that byte has
  // been read.
  EXPECT_EQ(scale.ReceivedBlockFilesByCode(),
            (QList<ReceivedBlockFile>{{remotecode::kTakeMachineData, machine},
                                      {remotecode::kTakeSystemData, system}}));
  EXPECT_EQ(scale.BlockCommands(), (QList<QByteArray>{kVersionQuery, QByteArray(":WIZARDMODE:\0", 13)}));
}

TEST_F(BlockLinkPort, StalledFileStopsForGoodOrForItsPause)
{
  const QByteArray file = MakeBlockFile(MakeBlockHeader('D', "Veldra Q", "00350"), {"one", "two", "three"});
  scale.SetBlockFile(file);
  // The file has 76 bytes (SOH, 55 of header, 20 of blocks), so the stall comes after 38 of them,
  // still inside the header.
  const QByteArray firstHalf = QByteArray(2, ESC) + DC2 + file.left(file.size() / 2);

  // By default the scale never goes on, and keeps the connection.
  scale.InjectBlockFault(BlockFault::StallMidFile);
  client.Send(Remote(remotecode::kSendMachineData));
  EXPECT_EQ(Read(firstHalf), firstHalf);
  // Neither the other half nor DC4 may arrive, since a stall without a pause ends the transfer
  // there.
  EXPECT_TRUE(client.Quiet());

  // With a pause it sends the rest afterwards; the stalled one is forgotten.
  scale.SetBlockStall(50);
  scale.InjectBlockFault(BlockFault::StallMidFile);
  client.Send(Remote(remotecode::kSendMachineData));
  EXPECT_EQ(Read(firstHalf), firstHalf);
  const QByteArray rest = file.mid(file.size() / 2) + DC4;
  EXPECT_EQ(Read(rest), rest);
  // Silence here also shows that the missing half of the first transfer does not turn up late.
  EXPECT_TRUE(client.Quiet());
}

}  // namespace
}  // namespace fakescale::test
