// Receive buffer of the service connection. TCP splits and joins the scale's
// replies at will; the framer keeps what has arrived and hands out whole replies
// only. Replies carry no framing of their own, so what counts as whole depends
// on the reply:
//  - fixed-size replies (display frame, bitmap headers, configuration, compile
//    date) are whole at their size;
//  - bitmap chunks are whole at their full size, or, for the last chunk of a
//    transfer, at the size the transfer's header leaves for it;
//  - verb-only replies are whole with their verb;
//  - the CPU reply is whole when its firmware texts have their closing NUL or
//    when the bytes after it show that no firmware text follows;
//  - plain text is handed out at once, except a trailing piece that may be the
//    start of a verb, and except while a boot enquiry is awaited: then the text
//    is kept until a reply follows it, because its end decides what it says.
// Whatever cannot yet be judged is held until more bytes come or the line goes
// quiet (Quiet::Line), when it is taken as it stands. A CPU reply that stopped
// in its middle (its head, a firmware marker or a firmware text unfinished)
// is slow rather than over: it is held on until the line has been quiet for
// long (Quiet::Long, the CPU query's own bound), and a head still unfinished
// then is handed out as truncated. The buffer holds at most one unfinished
// reply, bounded by kMaxHeld.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

enum class ReplyKind
{
  DisplayFrame,
  DisplayBitmapHeader,
  DisplayBitmapChunk,
  LabelBitmapHeader,
  LabelBitmapChunk,
  ReceiptBitmapHeader,
  ReceiptBitmapChunk,
  TransferStatusOk,
  TransferStatusError,
  WideExe,
  NarrowExe,
  LkAppExe,
  CompiledDate,
  Config,
  Cpu,
  PlainText
};

struct CpuReplyParts
{
  QByteArray cpu; // the first 11 characters
  std::optional<QByteArray> firmware;
  std::optional<QByteArray> firmware2;
};

struct Reply
{
  ReplyKind kind = ReplyKind::PlainText;
  QByteArray text; // the reply's bytes, its verb first
  // A fixed-size reply cut short by a quiet line; its fields are incomplete.
  bool truncated = false;
  std::optional<CpuReplyParts> cpuParts;
  // A fault of the reply's form, for the common error report after the reply
  // has been handled as far as it goes; empty when none.
  QString fault;
};

// How long the line has been quiet when the framer is asked.
enum class Quiet
{
  No,
  Line, // the short quiet time
  Long  // the long bound; nothing more of the held bytes is waited for
};

class ReplyFramer
{
public:
  static constexpr qsizetype kMaxHeld = 4096;

  void Append(QByteArrayView bytes);

  // The next whole reply, taken off the buffer. With a quiet line the held rest
  // is taken as it stands, except a CPU reply stopped in its middle, which
  // waits for Quiet::Long.
  std::optional<Reply> Next(bool awaitingBootEnquiry, Quiet quiet = Quiet::No);

  bool HasHeld() const { return !buffer_.isEmpty(); }
  // The held bytes begin a CPU reply that is not yet whole.
  bool HoldsUnfinishedCpuReply() const;
  qsizetype HeldSize() const { return buffer_.size(); }

  // Forgets held bytes and transfer sizes (a new connection).
  void Clear();

private:
  std::optional<Reply> TakeReplyAtStart(int row, Quiet quiet);
  std::optional<Reply> TakeChunk(ReplyKind kind, qsizetype prefix, qsizetype fullData, bool lineQuiet);
  std::optional<Reply> TakeCpu(Quiet quiet);
  Reply Take(ReplyKind kind, qsizetype length);
  void NoteHeader(ReplyKind kind, const Reply& header);

  QByteArray buffer_;
  // Bitmap bytes the scale still has to send for the display, label and receipt
  // transfer, as announced by their headers; unknown before a header.
  std::array<std::optional<quint32>, 3> remaining_;
};
