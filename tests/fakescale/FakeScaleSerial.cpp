// The simulated scale's block link over a serial cable.
#include "tests/fakescale/FakeScale.h"

#include "tests/fakescale/PtyPair.h"
#include "tests/fakescale/SerialBlockLink.h"

#include <QThread>

namespace fakescale {

// Has no loopback check, as no network address is involved. The new pair is opened before anything
// is replaced, so when that fails an earlier link goes on working.
bool FakeScale::StartSerialBlockLink()
{
  auto pty = std::make_unique<PtyPair>();
  if (!pty->Open())
    return false;
  StartThread();
  OnScaleThread([&] {
    delete m_serialLink;
    m_serialLink = new SerialBlockLink(*m_block, pty->MasterFd(), m_serialTurnaroundMs, m_context.get());
  });
  // The old pair (if any) goes once nothing reads it any more.
  m_pty = std::move(pty);
  return true;
}

QString FakeScale::SerialDevice() const
{
  return m_pty ? m_pty->SlavePath() : QString();
}

void FakeScale::SetSerialTurnaround(int milliseconds)
{
  // Stored even when nothing runs yet, because StartSerialBlockLink hands this value to the next
  // link; a link already running is told below.
  m_serialTurnaroundMs = qMax(0, milliseconds);
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_serialLink)
      m_serialLink->SetTurnaround(m_serialTurnaroundMs);
  });
}

void FakeScale::StartSerialBlockSend()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_serialLink)
      m_serialLink->StartSending();
  });
}

void FakeScale::StartSerialBlockReceive()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    if (m_serialLink)
      m_serialLink->StartReceiving();
  });
}

void FakeScale::PullSerialCable()
{
  if (!m_thread)
    return;
  OnScaleThread([&] {
    // The link goes before the master side is closed, so it never works on a closed descriptor.
    // Afterwards the serial transfer calls do nothing until StartSerialBlockLink makes a new link.
    delete m_serialLink;
    m_serialLink = nullptr;
  });
  if (m_pty)
    m_pty->CloseMaster();
}

}  // namespace fakescale
