// What the progress dialog tests share: an owner that records the dialog's
// requests, a simulated scale of the P6000 generation with wizard data on a
// loopback address of this process's own, and waits with generous bounds.
#pragma once
#include "app/transfer/ProgressOwner.h"
#include "comms/link/DCUBase.h"
#include "convert/layout/BinaryCodec.h"
#include "core/host/HComms.h"
#include "comms/socket/DCUSocket.h"
#include "platform/messages/AppMessage.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/OwnLoopbackByte.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tztest {

// The main frame's side: the address it names and the requests it gets.
class ProgressOwnerWindow : public QObject, public IProgressOwner {
public:
  std::string GetScaleAddressText() const override { return address; }
  bool IsTcpConnectionOpen() const override { return tcpOpen; }

  bool event(QEvent* event) override
  {
    auto* msg = AsAppMessage(event);
    if (!msg || msg->Message() != WM_DCU_MESSAGE)
      return QObject::event(event);
    requests.emplace_back(msg->WParam(), msg->LParam());
    msg->SetResult(1);
    return true;
  }
  std::vector<WPARAM> Codes() const
  {
    std::vector<WPARAM> codes;
    for (const auto& request : requests)
      codes.push_back(request.first);
    return codes;
  }

  std::string address = "127.0.0.1";
  bool tcpOpen = false;
  std::vector<std::pair<WPARAM, LPARAM>> requests;
};

// Events a little longer, to see that nothing more comes.
inline void Settle(int ms = 300)
{
  WaitUntil([] { return false; }, ms);
}

inline QHostAddress ProgressLoopbackAddress()
{
  static std::atomic<int> next{0};
  const int n = next++;
  return QHostAddress(QStringLiteral("127.%1.77.%2").arg(tztest::OwnLoopbackByte(100, 150)).arg(n % 200 + 2));
}

inline constexpr int kWizardTable = 17;

inline QByteArray WizardRecordBytes()
{
  const std::vector<BYTE> packed =
    reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(), wizard::kGenP6000, 'N');
  return QByteArray(reinterpret_cast<const char*>(packed.data() + 21), static_cast<qsizetype>(packed.size() - 21));
}

// A scale of the P6000 generation with its host and version ports.
class P6000Scale {
public:
  P6000Scale() : scale(ProgressLoopbackAddress())
  {
    namespace vr = fakescale::versionreply;
    EXPECT_TRUE(scale.StartHostProtocol(CHComms::kHostCommandPort));
    EXPECT_TRUE(scale.StartBlockLink(CDCUSocket::kVersionPort));
    vr::ScaleInfo info;
    info.protocol = "P6000";
    scale.SetVersionReply(vr::Reply("Veldra Q P6000", vr::Record(info)));
    scale.SetTable(kWizardTable, WizardRecordBytes());
  }
  std::string Address() const { return scale.Address().toString().toStdString(); }

  fakescale::FakeScale scale;
};

} // namespace tztest
