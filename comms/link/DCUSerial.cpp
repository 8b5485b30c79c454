#include "comms/link/DCUSerial.h"

#include "core/app/AppCore.h"

#include <QThread>

#include <array>
#include <string>

using namespace dculink;

TZ_IMPLEMENT_DYNAMIC(CDCUSerial, CDCUBase)

CDCUSerial::CDCUSerial()
{
  m_settingsOnly = true;
  GetDCUSettings();
}

CDCUSerial::CDCUSerial(QObject* ownerWindow, int hnScale)
    : CDCUBase(ownerWindow)
{
  ConstructWorking(hnScale);
}

CDCUSerial::CDCUSerial(IDCUOwnerThread* ownerThread, int hnScale)
    : CDCUBase(ownerThread)
{
  ConstructWorking(hnScale);
}

void CDCUSerial::ConstructWorking(int hnScale)
{
  GetDCUSettings();
  SetCharTimeout(GetBaudRateIndex() == kSlowBaudIndex ? kSlowCharTimeout : kCharTimeout);
  SetHNScale(hnScale == 1);
}

CDCUSerial::~CDCUSerial()
{
  if (m_settingsOnly) {
    SaveDCUSettings();
    return;
  }
  // Nothing reaches the owner once it has let the link go.
  m_destroying = true;
  m_transport.Shutdown();
}

int CDCUSerial::InitCommsInterface()
{
  if (m_settingsOnly)
    return 0;
  const int port = GetSerialPortIndex();
  const int baud = GetBaudRateIndex();
  // The tables have four rows; any other index names no port or rate.
  if (!serial::IsValidIndex(port) || !serial::IsValidIndex(baud)) {
    TzLog("Serial block link: no port for \"Serial Port\" " + std::to_string(port) + " and \"BaudRate\" " +
          std::to_string(baud));
    return 0;
  }
  if (!m_transport.Open(port, serial::DCULine(serial::BaudRate(baud), true))) {
    TzLog("Serial block link: cannot open " + serial::DeviceName(port));
    return 0;
  }
  SetPacing(serial::PacingValue(baud));
  return 1;
}

int CDCUSerial::SetupPort()
{
  if (!InitCommsInterface())
    return 0;
  CSerialTransport::Handlers handlers;
  handlers.onReadable = [this] { OnReadable(); };
  handlers.onStopped = [this] { OnStopped(); };
  handlers.onTimer = [this] { OnTimer(); };
  handlers.onLost = [this] { OnLineLost(); };
  // Reads are event-driven: the port needs no read time-outs, and the waits
  // for the scale are the engine's time-outs, fed on the read thread.
  m_transport.Start(std::move(handlers));
  RaiseRTS();
  return 1;
}

int CDCUSerial::SendAChar(BYTE c)
{
  // Only the read thread runs the machines; a character from elsewhere goes at once.
  const BYTE state = m_transport.IsReadThread() ? GetState() : BYTE{kIdle};
  if (state < kSendHeader || state > kSent)
    return m_transport.PutChar(c, GetCharTimeout()) ? 1 : 0;
  m_block.push_back(c);
  if (state != kSendExpectSTX && state != kSent)
    return 1;
  // The block's check byte has been taken: the block goes to the port whole.
  const bool taken = m_transport.PutBytes(m_block.data(), m_block.size(), GetCharTimeout());
  m_block.clear();
  return taken ? 1 : 0;
}

std::size_t CDCUSerial::SendChars(const BYTE* data, std::size_t count)
{
  m_block.insert(m_block.end(), data, data + count);
  return count;
}

int CDCUSerial::SendRemoteDCUMessage(long code, WORD arg)
{
  // No message exists for these codes: nothing is sent, so the request has
  // not been made.
  if (code < 0 || code >= kFirstUnsentRemoteCode || !m_transport.IsStarted())
    return 0;
  SetCommsToScaleDefault(FALSE);
  CreateRemoteMessage(code, arg);
  const bool deleteLogos = code == kDeleteLogosRemoteCode;
  // Armed before the message, so an answer that comes at once counts and an
  // old character does not.
  if (deleteLogos)
    ArmWaitForChar();
  const std::string message = GetRemoteMessage();
  // The line changes next: the message must have left the port by then.
  const bool sent =
      m_transport.PutBytes(reinterpret_cast<const BYTE*>(message.data()), message.size(), GetCharTimeout()) &&
      m_transport.WaitWritten(GetCharTimeout());
  QThread::msleep(kRemoteMessagePauseMs);
  if (deleteLogos) {
    // Also without a message sent: the wait is what ends the waiting flag.
    const char answer = WaitForChar(static_cast<char>(ACK), sent ? m_ackTimeout : 0);
    const bool acknowledged = sent && answer == static_cast<char>(ACK);
    const UINT step = acknowledged ? kStepAcknowledged : kStepNotAcknowledged;
    m_transport.RunOnReadThread([&] { ReportStep(step, 0); });
  }
  SwitchBackToDCULine();
  return sent ? 1 : 0;
}

void CDCUSerial::SwitchBackToDCULine()
{
  m_transport.RunOnReadThread([this] {
    // What a scale that has already started sent is the transfer's, and a
    // send under way must not lose its bytes: nothing is cleared then.
    const bool begun = GetState() != kIdle || GetCount() != 0 || HasEnded();
    const CSerialLineSettings line = serial::DCULine(serial::BaudRate(GetBaudRateIndex()), true);
    if (!m_transport.ApplyLineSettings(line, !begun))
      TzLog("Serial block link: the port did not take its line settings");
  });
}

void CDCUSerial::CancelProcess()
{
  SetCancelFlag();
  if (m_transport.IsStarted())
    m_transport.Stop();
  else
    SetLinkEnded(); // no thread runs that could still be stopping
}

BOOL CDCUSerial::PostMessageToMain(UINT code, LPARAM value)
{
  if (m_destroying)
    return FALSE;
  if (IDCUOwnerThread* owner = GetOwnerThread()) {
    QObject* receiver = owner->GetDCUMessageReceiver();
    return receiver && PostAppMessage(receiver, WM_DCU_MESSAGE, code, value) ? TRUE : FALSE;
  }
  return CDCUBase::PostMessageToMain(code, value);
}

int CDCUSerial::OpenDCUFileWrite(const std::string& name)
{
  int result = 0;
  auto open = [&] {
    m_memoryFile.clear();
    result = CDCUBase::OpenDCUFileWrite(name);
  };
  if (m_transport.IsStarted())
    m_transport.RunOnReadThread(open);
  else
    open();
  return result;
}

int CDCUSerial::OpenDCUFileRead(const std::string& name, int deleteAfter)
{
  int result = 0;
  auto open = [&] { result = CDCUBase::OpenDCUFileRead(name, deleteAfter); };
  if (m_transport.IsStarted())
    m_transport.RunOnReadThread(open);
  else
    open();
  return result;
}

BYTE CDCUSerial::WriteDiskData()
{
  m_block.clear();
  while (GetState() >= kSendStart && GetState() <= kSendCheckAfterETX && !IsCancelled()) {
    // Between blocks the owner's requests are served: the switch back to the
    // block-link line after a remote message must not wait for the whole file.
    if (CheckAndSendData() == kSendExpectSTX)
      m_transport.RunQueuedWork();
  }
  m_block.clear();
  // The scale's answer is timed from when the file has left the port.
  if (GetState() == kSent && !IsCancelled()) {
    if (m_transport.WaitWritten(GetCharTimeout()))
      NoteActivity();
    else if (!IsCancelled())
      Fail(kSendFailed, kErrCharRefused);
  }
  if (IsCancelled())
    ReportStep(kStepReceiveError, kErrCancelled);
  return GetState();
}

void CDCUSerial::OnReadable()
{
  std::array<BYTE, 4096> chunk;
  while (const std::size_t got = m_transport.ReadBytes(chunk.data(), chunk.size())) {
    NoteActivity();
    std::size_t taken = 0;
    // A wait for a single answer takes what arrives while it runs; the rest
    // of a read belongs to the machine once a byte has gone there.
    while (taken < got && IsWaiting())
      SetLastChar(chunk[taken++]);
    ProcessChunk(chunk.data() + taken, got - taken);
  }
  ArmTimeOut();
}

void CDCUSerial::ProcessChunk(const BYTE* data, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i) {
    // The data characters of a header or block go in one step.
    if (!IsCancelled()) {
      if (const std::size_t run = ReadDataRun(data + i, count - i)) {
        if (!StoreReceivedBytes(data + i, run)) {
          // Cannot happen within the machine's limits; fail rather than overrun.
          Fail(kReceiveFailed, kErrBlockTooLong);
          WriteReceivedFile();
          EndWithError(kStepReceiveError);
          return;
        }
        i += run;
        if (i == count)
          break;
      }
    }
    ProcessInput(data[i]);
  }
}

void CDCUSerial::ArmTimeOut()
{
  m_transport.ArmTimer(MsUntilTimeOut());
}

void CDCUSerial::OnTimer()
{
  const BYTE failure = CheckTimeOut();
  if (failure == kReceiveFailed) {
    WriteReceivedFile();
    EndWithError(kStepReceiveError);
  } else if (failure == kSendFailed) {
    EndWithError(kStepSendError);
  }
  ArmTimeOut();
}

void CDCUSerial::OnStopped()
{
  if (!m_destroying && IsCancelled())
    ReportStep(kStepReceiveError, kErrCancelled);
  SetLinkEnded();
}

void CDCUSerial::OnLineLost()
{
  TzLog("Serial block link: the port's device has gone");
  // No next character can come. A cancel reports itself.
  if (HasEnded() || IsCancelled())
    return;
  if (GetState() == kSent) {
    Fail(kSendFailed, kErrNoDC3);
    EndWithError(kStepSendError);
  } else if (GetMode() == DC1) {
    Fail(kSendFailed, kErrTimedOut);
    EndWithError(kStepSendError);
  } else {
    Fail(kReceiveFailed, kErrTimedOut);
    WriteReceivedFile();
    EndWithError(kStepReceiveError);
  }
}

void CDCUSerial::ProcessInput(BYTE c)
{
  if (IsCancelled()) {
    ReportStep(kStepReceiveError, kErrCancelled);
    return;
  }
  const BYTE code = ReadWriteProtocolLayer(c);
  switch (code) {
  case kCodeStarted:
    ResetReceiveBuffer();
    m_memoryFile.clear();
    ReportStep(kStepStarted, GetMode());
    break;
  case kCodeData:
  case kCodeFrame:
    StoreReceivedByte(c);
    break;
  case kCodeBlockChecked:
    StoreReceivedByte(c);
    AppendReceiveBufferToMemory();
    // Every block is reported, without the 50 ms pacing of TCP.
    ReportStep(kStepReceiveProgress, static_cast<LPARAM>(GetBytesProcessed()));
    RaiseRTS();
    break;
  case kCodeFileReceived:
    if (WriteReceivedFile())
      ReportStep(kStepReceived, static_cast<LPARAM>(GetBytesProcessed()));
    else
      ReportStep(kStepReceiveError, kErrWorkingFile);
    RaiseRTS();
    break;
  case kCodeFailed:
    WriteReceivedFile();
    EndWithError(kStepReceiveError);
    break;
  case kSendStart:
    ReportStep(kStepStarted, GetMode());
    if (WriteDiskData() == kSendFailed)
      EndWithError(kStepSendError);
    break;
  case kSendComplete:
    ReportStep(kStepSent, static_cast<LPARAM>(GetBytesProcessed()));
    break;
  case kSendFailed:
    EndWithError(kStepSendError);
    break;
  default:
    break;
  }
}

void CDCUSerial::EndWithError(UINT step)
{
  ReportStep(step, GetLinkError());
  m_transport.ClearBuffers();
  // Where further received bytes have no effect.
  SetState(kSendStart);
  RaiseRTS();
}

void CDCUSerial::AppendReceiveBufferToMemory()
{
  const std::size_t count = GetReceiveIndex();
  const std::size_t needed = m_memoryFile.size() + count;
  if (needed > m_memoryFile.capacity())
    m_memoryFile.reserve((needed + kMemoryFileGrowth - 1) / kMemoryFileGrowth * kMemoryFileGrowth);
  m_memoryFile.insert(m_memoryFile.end(), GetReceiveBuffer(), GetReceiveBuffer() + count);
  ResetReceiveBuffer();
}

bool CDCUSerial::WriteReceivedFile()
{
  AppendReceiveBufferToMemory();
  const bool written = WriteWorkingFile(m_memoryFile.data(), m_memoryFile.size()) && FlushWorkingFile();
  m_memoryFile.clear();
  m_memoryFile.shrink_to_fit();
  return written;
}

void CDCUSerial::ApplyLine(const CSerialLineSettings& line)
{
  if (!m_transport.ApplyLineSettings(line))
    TzLog("Serial block link: the port did not take its line settings");
}

void CDCUSerial::SetCommsToScaleDefault(BOOL ctsFlow)
{
  if (IsHNScale())
    SetCommesToHNScaleDefault(ctsFlow);
  else
    SetCommsToQScaleDefault(ctsFlow);
}

void CDCUSerial::SetCommsToQScaleDefault(BOOL ctsFlow)
{
  ApplyLine(serial::QScaleConsoleLine(ctsFlow != FALSE));
}

void CDCUSerial::SetCommesToHNScaleDefault(BOOL ctsFlow)
{
  ApplyLine(serial::HNScaleConsoleLine(ctsFlow != FALSE));
}

void CDCUSerial::SetCommsToDCUDefault(BOOL ctsFlow)
{
  ApplyLine(serial::DCULine(serial::BaudRate(GetBaudRateIndex()), ctsFlow != FALSE));
}

void CDCUSerial::CloseDCUFile()
{
  auto close = [this] {
    m_transport.ClearBuffers();
    CloseWorkingFile();
  };
  if (m_transport.IsStarted())
    m_transport.RunOnReadThread(close);
  else
    close();
}

void CDCUSerial::LowerRTS()
{
  m_transport.SetRts(true);
}

void CDCUSerial::RaiseRTS()
{
  m_transport.SetRts(false);
}
