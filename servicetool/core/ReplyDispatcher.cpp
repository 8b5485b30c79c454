/*
 * Pulls replies out of the framer one at a time and routes each by its kind. Arriving bytes and
 * both quiet signals end in the same loop, differing only in how much unfinished data the framer
 * may release. What a reply says about the scale is kept in the shared connection state, which
 * also steers the framer while a boot enquiry is awaited. Errors are caught per reply, so the loop
 * carries on with the next one.
 */
#include "servicetool/core/ReplyDispatcher.h"

#include "servicetool/core/ReplyHandlers.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/ServiceToolSink.h"

namespace
{
// The number of the report for a reply whose fields cannot be read as they stand.
constexpr int kReplyFormFault = 5;
// The verb ":COMPILED_DATE:" takes up positions 0 to 14, so the date begins at 15.
constexpr qsizetype kCompiledDateAt = 15;
constexpr qsizetype kCompiledDateSize = 10;
constexpr qsizetype kSalesLayoutAt = 70;
constexpr qsizetype kManagerLayoutAt = 71;

int DigitAt(const QByteArray& text, qsizetype at)
{
  // A position past the end reads as NUL and so gives 0, which lets a configuration cut short be
  // decoded without a length check.
  const char c = at < text.size() ? text[at] : '\0';
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// "0" to "9", or a letter counting on from "A" = 10.
int HexLikeDigitAt(const QByteArray& text, qsizetype at)
{
  const char c = at < text.size() ? text[at] : '\0';
  if (c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 10;
  return DigitAt(text, at);
}
} // namespace

ReplyDispatcher::ReplyDispatcher(ScaleConnectionState& state, ReplyHandlers& handlers, IServiceToolSink& sink)
  : state_(state), handlers_(handlers), sink_(sink)
{
}

void ReplyDispatcher::Feed(QByteArrayView bytes)
{
  framer_.Append(bytes);
  DispatchHeld(Quiet::No);
}

void ReplyDispatcher::LineQuiet()
{
  DispatchHeld(Quiet::Line);
}

void ReplyDispatcher::LongQuiet()
{
  DispatchHeld(Quiet::Long);
}

void ReplyDispatcher::DispatchHeld(Quiet quiet)
{
  // The boot enquiry flag is read anew on each turn, because dispatching a reply can clear it and
  // the framer then releases plain text sooner.
  while (std::optional<Reply> reply = framer_.Next(state_.awaitingBootEnquiry, quiet))
  {
    state_.replyArrived = true;
    // A failing reaction costs its own reply only; the replies after it are still whole.
    try
    {
      Dispatch(*reply);
      // Raised only after the dispatch, so the readable parts of a faulty reply are stored and
      // handed on before the fault is reported.
      if (!reply->fault.isEmpty())
        throw ServiceToolError(kReplyFormFault, reply->fault);
    }
    catch (const ServiceToolError& error)
    {
      if (error.Number() != ServiceToolError::kModalWindowOpen && errorReport_)
        errorReport_(error);
    }
    catch (const std::exception& error)
    {
      if (errorReport_)
        errorReport_(ServiceToolError(0, QString::fromLocal8Bit(error.what())));
    }
  }
}

void ReplyDispatcher::Dispatch(const Reply& reply)
{
  // A configuration the line cut short is still the scale's answer: the
  // decoder reports its length and reads what is there.
  if (reply.truncated && reply.kind == ReplyKind::Config)
  {
    DispatchConfig(reply.text);
    return;
  }
  if (reply.truncated)
  {
    handlers_.TruncatedReply(reply.kind, reply.text);
    return;
  }
  switch (reply.kind)
  {
  case ReplyKind::DisplayFrame:
    handlers_.ShowDisplayFrame(reply.text);
    break;
  case ReplyKind::DisplayBitmapHeader:
    handlers_.DisplayBitmapHeader(reply.text);
    break;
  case ReplyKind::DisplayBitmapChunk:
    handlers_.DisplayBitmapChunk(reply.text);
    break;
  case ReplyKind::LabelBitmapHeader:
    handlers_.LabelBitmapHeader(reply.text);
    break;
  case ReplyKind::LabelBitmapChunk:
    handlers_.LabelBitmapChunk(reply.text);
    break;
  case ReplyKind::ReceiptBitmapHeader:
    handlers_.ReceiptBitmapHeader(reply.text);
    break;
  case ReplyKind::ReceiptBitmapChunk:
    handlers_.ReceiptBitmapChunk(reply.text);
    break;
  case ReplyKind::TransferStatusOk:
    handlers_.TransferStatusOk();
    break;
  case ReplyKind::TransferStatusError:
    handlers_.TransferStatusError();
    break;
  case ReplyKind::WideExe:
    // The mode is stored before the handler is called, so state and argument agree inside it.
    state_.exeMode = 1;
    handlers_.ExeModeReply(state_.exeMode);
    break;
  case ReplyKind::NarrowExe:
    state_.exeMode = 0;
    handlers_.ExeModeReply(state_.exeMode);
    break;
  case ReplyKind::LkAppExe:
    state_.exeMode = 2;
    handlers_.ExeModeReply(state_.exeMode);
    break;
  case ReplyKind::CompiledDate:
    // A reply that ends after its verb gives an empty date here, replacing any earlier one.
    state_.compiledDate = reply.text.mid(kCompiledDateAt, kCompiledDateSize);
    handlers_.CompiledDateReply();
    break;
  case ReplyKind::Config:
    DispatchConfig(reply.text);
    break;
  case ReplyKind::Cpu:
    // cpuParts is set for each CPU reply that gets here. One cut off inside its verb, such as
    // ":CP", has none, but it is marked truncated and has already gone to TruncatedReply.
    state_.cpuReplyText = reply.cpuParts->cpu;
    // A reply without this part leaves the text from an earlier reply in place.
    if (reply.cpuParts->firmware)
      state_.firmwareReplyText = *reply.cpuParts->firmware;
    if (reply.cpuParts->firmware2)
      state_.firmware2ReplyText = *reply.cpuParts->firmware2;
    handlers_.CpuReply();
    break;
  case ReplyKind::PlainText:
    DispatchPlainText(reply.text);
    break;
  }
}

void ReplyDispatcher::DispatchConfig(const QByteArray& reply)
{
  // Runs before the state changes: if it throws, the configuration still counts as awaited and the
  // layouts keep their old values.
  handlers_.HandleConfigReply(reply);
  state_.configReceived = true;
  state_.awaitingConfig = false;
  state_.salesLayout = DigitAt(reply, kSalesLayoutAt);
  // "7" gives 7 and "B" gives 11; the sales layout above takes decimal digits only, so a letter
  // there gives 0.
  state_.managerLayout = HexLikeDigitAt(reply, kManagerLayoutAt);
}

void ReplyDispatcher::DispatchPlainText(const QByteArray& text)
{
  if (!state_.awaitingBootEnquiry)
  {
    sink_.AppendToMessageWindow(QString::fromLatin1(text)); // one character per byte
    return;
  }
  // The boot enquiry's answer is never shown; it tells whether the keyboard is a touch screen.
  if (text.contains("Firmware Number"))
  {
    // Only a text with "Firmware Number" ends the wait; other text arriving meanwhile is dropped.
    // Both phrases are sought in the same piece, which is why the framer holds this text until
    // another reply or a quiet line.
    state_.awaitingBootEnquiry = false;
    state_.touchscreenKeyboard = text.contains("Touchscreen keyboard");
  }
}
