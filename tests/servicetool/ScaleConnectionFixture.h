// A service connection to a simulated scale on 127.0.0.1, with a loopback
// socket that stands for the scale's discovery port, and short waits.
#pragma once

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/servicetool/RecordingReplyHandlers.h"
#include "tests/servicetool/RecordingServiceToolSink.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <QUdpSocket>

class ScaleConnectionFixture : public ::testing::Test
{
protected:
  static constexpr double kSendPause = 0.01;
  static constexpr double kRetryPause = 0.02;
  static constexpr double kBound = 10.0; // for what must happen

  void SetUp() override
  {
    ASSERT_TRUE(scale.StartTextCommands());
    ASSERT_TRUE(discovery.bind(QHostAddress::LocalHost, 0));
    state.currentScaleAddress = QStringLiteral("127.0.0.1");
    connection.SetPorts(scale.TextCommandPort(), discovery.localPort());
    ScaleConnection::Timing timing;
    timing.sendPause = kSendPause;
    timing.retryPause = kRetryPause;
    timing.disconnectPause = 0;
    timing.quietMs = 100;
    connection.SetTiming(timing);
  }

  // Polls as well: what the scale's thread records wakes no event here.
  static bool WaitFor(const std::function<bool()>& done)
  {
    const QDeadlineTimer deadline(int(kBound * 1000));
    while (!deadline.hasExpired())
      if (FrmSumm::delayUntil(0.01, done))
        return true;
    return done();
  }

  bool HasEvent(const std::string& event) const
  {
    return std::find(handlers.events.begin(), handlers.events.end(), event) != handlers.events.end();
  }

  void Connect()
  {
    // A connection before this one has its own CPU reply among the events.
    const auto cpuReplies = [this] { return std::count(handlers.events.begin(), handlers.events.end(), "cpu"); };
    const auto before = cpuReplies();
    connection.ToggleConnection();
    ASSERT_TRUE(state.scaleConnected);
    // The answers to the connect sequence: the CPU reply is the last.
    ASSERT_TRUE(WaitFor([&] { return cpuReplies() > before; }));
  }

  fakescale::FakeScale scale;
  QUdpSocket discovery;
  ScaleConnectionState state;
  RecordingReplyHandlers handlers;
  RecordingServiceToolSink sink;
  ScaleConnection connection{state, sink, handlers};
};
