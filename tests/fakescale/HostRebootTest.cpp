// Reboot requests, the wizard-data record a scale keeps, and the service ids
// the PC's data transfers address.
#include "tests/fakescale/ScaleFixture.h"

namespace fakescale::test {
namespace {

using HostReboot = ScaleFixture;

// Each pass sends the same update, so the count must equal i after it: 1, then 2. Between passes
// the connection stays open, which shows that the simulated scale keeps serving.
TEST_F(HostReboot, RebootIsAcknowledgedAndCountedWithoutARecord)
{
  Request reboot = Make('U', "\x01");
  reboot.command = kRebootCommand;
  for (int i = 1; i <= 2; ++i) {
    const ReplyView ack = client.Exchange(reboot);
    ASSERT_TRUE(ack.Complete());
    EXPECT_EQ(ack.Status(), 0);
    EXPECT_EQ(ack.Action(), 'U');
    EXPECT_EQ(scale.RebootRequests(), i);
  }
  // Serve returns as soon as it has counted the reboot, before Update could file the body as a
  // record.
  EXPECT_TRUE(scale.Table(kRebootCommand).isEmpty());
  scale.ClearRebootRequests();
  EXPECT_EQ(scale.RebootRequests(), 0);
}

TEST_F(HostReboot, ARefusedRebootIsNotCounted)
{
  // The reply status is checked ahead of the reboot branch, so a refusal leaves the counter alone.
  scale.SetReplyStatus(kRebootCommand, -1200);
  Request reboot = Make('U', "\x01");
  reboot.command = kRebootCommand;
  EXPECT_EQ(client.Exchange(reboot).Status(), -1200);
  EXPECT_EQ(scale.RebootRequests(), 0);
  // A query of the reboot command is no reboot.
  scale.SetReplyStatus(kRebootCommand, 0);
  reboot.action = 'Q';
  reboot.body.clear();
  EXPECT_EQ(client.Exchange(reboot).Status(), 0);
  EXPECT_EQ(scale.RebootRequests(), 0);
}

TEST_F(HostReboot, WizardDataIsKeptAndReturned)
{
  constexpr quint16 kWizardData = 17;
  const QByteArray record = Pattern(111, 17);
  Request update = Make('U', record);
  update.command = kWizardData;
  ASSERT_EQ(client.Exchange(update).Status(), 0);
  // No prefix length is set for this command here, so the whole body is data, filed under the
  // empty key.
  EXPECT_EQ(scale.Table(kWizardData), record);

  Request query = Make('Q');
  query.command = kWizardData;
  const ReplyView reply = client.Exchange(query);
  ASSERT_TRUE(reply.Complete());
  EXPECT_EQ(reply.Body(), record);
  EXPECT_EQ(scale.RebootRequests(), 0);
}

TEST_F(HostReboot, ServiceIdsAreAnsweredFromTheIdAddressed)
{
  scale.SetScaleId(9);
  // Reply starts from the scale's own id and replaces it only when the destination is a service
  // id. So 253 and 254 answer as themselves, while 255 and 7 are answered by 9.
  for (const auto& [destination, source] : {std::pair{253, 253}, std::pair{254, 254}, std::pair{9, 9},
                                            std::pair{255, 9}, std::pair{7, 9}}) {
    SCOPED_TRACE(destination);
    Request request = Make('Q');
    request.destination = quint8(destination);
    const ReplyView reply = client.Exchange(request);
    ASSERT_TRUE(reply.Complete());
    EXPECT_EQ(reply.Source(), source);
  }
}

}  // namespace
}  // namespace fakescale::test
