// Where the dispatcher hands the replies that other features own: the remote
// display and bitmaps, configuration, firmware transfer and EXE mode. Every hook
// does nothing here; the features override the ones they own.
#pragma once

#include "servicetool/core/ReplyFramer.h"

#include <QByteArray>

class ReplyHandlers
{
public:
  virtual ~ReplyHandlers() = default;

  // ":DISPFRAME:"
  virtual void ShowDisplayFrame(const QByteArray& /*reply*/) {}
  // ":DSPBMP:00:" and the chunks after it
  virtual void DisplayBitmapHeader(const QByteArray& /*reply*/) {}
  virtual void DisplayBitmapChunk(const QByteArray& /*reply*/) {}
  // ":LABELBMP:000:" and its chunks
  virtual void LabelBitmapHeader(const QByteArray& /*reply*/) {}
  virtual void LabelBitmapChunk(const QByteArray& /*reply*/) {}
  // ":RECEIPTBMP:000:" and its chunks
  virtual void ReceiptBitmapHeader(const QByteArray& /*reply*/) {}
  virtual void ReceiptBitmapChunk(const QByteArray& /*reply*/) {}

  // ":TFTP_STATUS_OK:" and ":TFTP_STATUS_ERROR:"
  virtual void TransferStatusOk() {}
  virtual void TransferStatusError() {}
  // After `exeMode` was set from ":WIDEEXE:", ":NARROWEXE:" or ":LKAPPEXE:".
  virtual void ExeModeReply(int /*exeMode*/) {}
  // After `compiledDate` was set from ":COMPILED_DATE:".
  virtual void CompiledDateReply() {}
  // ":VLD_CONFIG:", before the dispatcher marks the configuration received.
  virtual void HandleConfigReply(const QByteArray& /*reply*/) {}
  // After the CPU reply texts were stored.
  virtual void CpuReply() {}

  // A fixed-size reply the line left incomplete; it is not handed on.
  virtual void TruncatedReply(ReplyKind /*kind*/, const QByteArray& /*bytes*/) {}
};
