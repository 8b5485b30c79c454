// Reply hooks that record, in order, what the dispatcher handed them.
#pragma once

#include "servicetool/core/ReplyHandlers.h"

#include <string>
#include <vector>

// Hooks share one list, so a test can compare the order across different kinds of reply. Hooks
// with a reply body add its size to the name, while those without one add a bare name or, for the
// program kind, its number.
class RecordingReplyHandlers : public ReplyHandlers
{
public:
  std::vector<std::string> events;

  void ShowDisplayFrame(const QByteArray& reply) override { Record("display", reply); }
  void DisplayBitmapHeader(const QByteArray& reply) override { Record("dspbmp-header", reply); }
  void DisplayBitmapChunk(const QByteArray& reply) override { Record("dspbmp-chunk", reply); }
  void LabelBitmapHeader(const QByteArray& reply) override { Record("label-header", reply); }
  void LabelBitmapChunk(const QByteArray& reply) override { Record("label-chunk", reply); }
  void ReceiptBitmapHeader(const QByteArray& reply) override { Record("receipt-header", reply); }
  void ReceiptBitmapChunk(const QByteArray& reply) override { Record("receipt-chunk", reply); }
  void TransferStatusOk() override { events.push_back("tftp-ok"); }
  void TransferStatusError() override { events.push_back("tftp-error"); }
  void ExeModeReply(int exeMode) override { events.push_back("exe " + std::to_string(exeMode)); }
  void CompiledDateReply() override { events.push_back("compiled-date"); }
  void HandleConfigReply(const QByteArray& reply) override { Record("config", reply); }
  void CpuReply() override { events.push_back("cpu"); }
  // The kind is dropped, so tests tell truncated replies apart by length alone: 40 bytes of a
  // display frame give "truncated 40".
  void TruncatedReply(ReplyKind, const QByteArray& bytes) override { Record("truncated", bytes); }

private:
  // Bulky replies are told apart by their size.
  void Record(const char* name, const QByteArray& reply)
  {
    // The size counts the whole reply, header included: an 85-byte frame becomes "display 85".
    events.push_back(std::string(name) + " " + std::to_string(reply.size()));
  }
};
