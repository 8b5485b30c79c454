// The block-file link over one of the PC's serial ports, for a scale without
// a usable network address. The port is served by the link's two threads
// (CSerialTransport): the read thread feeds every received byte to the
// receive machine, runs the send loop when the scale asks for the PC's file,
// feeds time to the engine and reports the steps; the write thread writes
// what is handed to it: a sent file one block at a time (the header with the
// first block), each in one write that the driver paces (CTS), and single
// characters (the ACK after a received file). A received file is collected in
// memory and written to the working file once, when it is complete (after the
// scale's DC4 has been answered) or has failed.
//
// Before a remote message the port is switched to the scale's console line;
// 200 ms after the message has left, back to the block-link line, with both
// port buffers cleared, before the scale starts the transfer. A scale that
// has started already by then keeps what it sent: once a transfer has begun
// the line is switched back without clearing anything (the read thread serves
// the switch between two blocks of a send). On a pseudo-terminal only the
// bytes count; see CSerialLine.
//
// Threads: the owner's thread constructs the link, sets it up, opens the
// working file, sends remote messages, cancels and destroys it. Everything
// that touches the machines (opening the working file included) runs on the
// read thread, so the engine's state has one thread. Notifications leave the
// read thread only by posting: to the owner window, or to the owner thread's
// receiver (GetDCUMessageReceiver is then called on the read thread).
#pragma once
#include "TzComms_export.h"
#include "comms/link/DCUBase.h"
#include "comms/link/SerialTransport.h"

#include <atomic>
#include <vector>

class TZCOMMS_EXPORT CDCUSerial : public CDCUBase {
  TZ_DECLARE_DYNAMIC(CDCUSerial)

public:
  // A received file's memory grows in steps of this many bytes.
  static constexpr std::size_t kMemoryFileGrowth = 1024;
  static constexpr DWORD kCharTimeout = 30000;
  static constexpr DWORD kSlowCharTimeout = 60000; // "BaudRate" index 2
  static constexpr int kSlowBaudIndex = 2;
  static constexpr DWORD kRemoteMessagePauseMs = 200;
  static constexpr DWORD kDefaultAckTimeout = 60000;

  // Settings only: reads "DCU Settings" and writes them back when destroyed;
  // never opens the port.
  CDCUSerial();
  // A working link. hnScale 1: the scale is of the HN family (its console
  // line is used for remote messages).
  CDCUSerial(QObject* ownerWindow, int hnScale);
  CDCUSerial(IDCUOwnerThread* ownerThread, int hnScale);
  // Settings only: writes "DCU Settings". Otherwise closes the port, giving
  // back the settings it had, and ends both threads.
  ~CDCUSerial() override;

  // Opens the port (InitCommsInterface), starts the read and write threads
  // and clears RTS. 1, or 0 when the port cannot be opened or set (and for a
  // settings-only link).
  int SetupPort() override;
  // Opens the device of the "Serial Port" index with the block-link line of
  // the "BaudRate" index and takes that index's pacing value. 0 when either
  // index is outside 0..3 or the port cannot be opened or set.
  int InitCommsInterface();

  // Hands one character to the write thread; 0 when it was not taken within
  // the character time-out or the link is stopped. The characters of a sent
  // file are gathered per block and handed over at the block's end.
  int SendAChar(BYTE c) override;
  std::size_t SendChars(const BYTE* data, std::size_t count) override;
  // Sends the remote message of the code on the scale's console line. 1 when
  // all 7 characters went out; 0 when one was refused, and for codes without
  // a message (below 0, 18 and up), for which nothing is sent.
  int SendRemoteDCUMessage(long code, WORD arg) override;
  // Sets the cancel flag and stops both threads; the read thread then
  // reports step 9 with error 24 (unless the link has already ended) and sets
  // the link-ended event.
  void CancelProcess() override;
  // The send loop, on the read thread.
  BYTE WriteDiskData() override;
  BOOL PostMessageToMain(UINT code, LPARAM value) override;
  int OpenDCUFileWrite(const std::string& name) override;
  int OpenDCUFileRead(const std::string& name, int deleteAfter) override;

  // Line settings: the console line of the scale's family, or one of the
  // rows by name, with CTS output flow control on or off; both port buffers
  // are cleared afterwards.
  void SetCommsToScaleDefault(BOOL ctsFlow);
  void SetCommsToQScaleDefault(BOOL ctsFlow);
  void SetCommesToHNScaleDefault(BOOL ctsFlow);
  void SetCommsToDCUDefault(BOOL ctsFlow);
  // Clears both port buffers and closes the working file.
  void CloseDCUFile();
  // Sets RTS. RaiseRTS clears it.
  void LowerRTS() override;
  void RaiseRTS();

  bool IsSettingsOnly() const { return m_settingsOnly; }
  bool IsPseudoTerminal() const { return m_transport.IsPseudoTerminal(); }
  // The settings last asked of the port, and what it got (they differ on a
  // pseudo-terminal).
  CSerialLineSettings GetRequestedLine() { return m_transport.Requested(); }
  CSerialLineSettings GetAppliedLine() { return m_transport.Applied(); }
  // How long a delete-logos message (15) waits for the scale's ACK.
  void SetAckTimeout(DWORD ms) { m_ackTimeout = ms; }

private:
  void ConstructWorking(int hnScale);
  void OnReadable();
  void ProcessChunk(const BYTE* data, std::size_t count);
  // Back to the block-link line after a remote message (see above).
  void SwitchBackToDCULine();
  void OnTimer();
  void OnStopped();
  void OnLineLost();
  void ArmTimeOut();
  void ProcessInput(BYTE c);
  // A failed receive or send: reported, port cleared, state 13, RTS cleared.
  void EndWithError(UINT step);
  void AppendReceiveBufferToMemory();
  // The memory and what is still buffered go to the working file in one write.
  bool WriteReceivedFile();
  void ApplyLine(const CSerialLineSettings& line);

  CSerialTransport m_transport;
  std::vector<BYTE> m_memoryFile; // read thread only
  std::vector<BYTE> m_block;      // the block being sent, read thread only
  bool m_settingsOnly = false;
  std::atomic<bool> m_destroying{false};
  DWORD m_ackTimeout = kDefaultAckTimeout;
};
