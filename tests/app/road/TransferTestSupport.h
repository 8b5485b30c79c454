// What the tests of the frame's scale commands share: a simulated scale on
// its own loopback address, and a started program that may take such an
// address, with its transfer and progress dialog.
#pragma once
#include "app/road/DataTransfer.h"
#include "app/transfer/DCUProgress.h"
#include "platform/settings/LoopbackSetting.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/OwnLoopbackByte.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <unistd.h>

#include <atomic>
#include <string>

namespace roadtest {

// An address of its own: the process picks the second byte, the test file
// the third (so the files' scales never meet across shards), a count the last.
inline QHostAddress NextScaleAddress(int thirdByte)
{
  static std::atomic<int> next{0};
  const int n = next++;
  return QHostAddress(
    QStringLiteral("127.%1.%2.%3").arg(tztest::OwnLoopbackByte(100, 150)).arg(thirdByte).arg(n % 200 + 2));
}

// A scale answering the version query as generation protocol on the
// block-link port; a host-protocol generation also listens on the host port.
class LoopbackScale {
public:
  LoopbackScale(const QByteArray& protocol, bool host, int thirdByte) : scale(NextScaleAddress(thirdByte))
  {
    EXPECT_TRUE(scale.StartBlockLink(CDataTransfer::kLinkPort));
    if (host) {
      EXPECT_TRUE(scale.StartHostProtocol(CDataTransfer::kHostPort));
    }
    fakescale::versionreply::ScaleInfo info;
    info.protocol = protocol;
    scale.SetVersionReply(
      fakescale::versionreply::Reply("Veldra Q " + protocol.mid(1), fakescale::versionreply::Record(info)));
  }
  std::string Address() const { return scale.Address().toString().toStdString(); }

  fakescale::FakeScale scale;
};

// The road's program allowed a loopback scale, its transfer and progress.
class TransferTest : public RoadTest {
protected:
  void SetUp() override
  {
    RoadTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1);
  }
  void TearDown() override
  {
    // Dialogs let go at the end of a transfer are deleted by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RoadTest::TearDown();
  }

  void UseScale(const LoopbackScale& scale) { m_frame->ApplyCommsSettings(CMainFrame::kMediaLan, scale.Address()); }
  CDataTransfer* Transfer() const { return CDataTransfer::Of(m_frame); }
  CDCUProgress* Progress() const { return Transfer() ? Transfer()->GetProgress() : nullptr; }
};

} // namespace roadtest
