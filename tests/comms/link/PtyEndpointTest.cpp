/*
 * Couples a CSerialLine on the slave side of a pseudo-terminal to a PtyEndpoint on the master side
 * and checks that bytes cross unchanged both ways, including a block too large to go out in one
 * write.
 */
#include "tests/fakescale/PtyEndpoint.h"

#include "comms/link/SerialLine.h"
#include "tests/comms/link/PtyTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QSerialPort>

namespace {

using fakescale::PtyEndpoint;
using fakescale::PtyPair;

TEST(PtyEndpoint, MovesBytesBothWaysAcrossThePair)
{
  PtyPair pty;
  ASSERT_TRUE(pty.Open());
  CSerialLine pc;
  ASSERT_TRUE(pc.OpenDevice(pty.SlavePath().toStdString()));
  ASSERT_TRUE(pc.Apply(serial::DCULine(9600, true)));

  PtyEndpoint scale(pty.MasterFd());
  QByteArray atScale;
  scale.SetReceiver([&](const QByteArray& bytes) { atScale.append(bytes); });

  // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x02
  // would swallow 0003. Joined, it is the 7 bytes waited for below.
  for (char c : QByteArray("\x7f\x02" "0003\x03"))
    ASSERT_TRUE(WriteSerialByte(pc.Handle(), static_cast<BYTE>(c), nullptr));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return atScale.size() >= 7; }));
  EXPECT_EQ(atScale, QByteArray("\x7f\x02" "0003\x03"));

  // More than the pty holds at once: the rest waits for room.
  QByteArray big(20000, '\0');
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i % 256);
  scale.Write(big);
  QByteArray atPc;
  // Reading inside the condition is what frees room in the pty for the rest of the block.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
    pc.Port()->waitForReadyRead(0);
    BYTE c = 0;
    while (pc.ReadByte(c))
      atPc.append(static_cast<char>(c));
    return atPc.size() >= big.size();
  }));
  EXPECT_EQ(atPc, big);
  EXPECT_EQ(scale.Pending(), 0);
}

} // namespace
