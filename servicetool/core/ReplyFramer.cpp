#include "servicetool/core/ReplyFramer.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
struct VerbRow
{
  QByteArrayView verb;
  ReplyKind kind;
};

// In the order the dispatcher tests them: a header verb before the chunk verb it extends.
constexpr VerbRow kRows[] = {
  {":DISPFRAME:", ReplyKind::DisplayFrame},
  {":DSPBMP:00:", ReplyKind::DisplayBitmapHeader},
  {":DSPBMP:", ReplyKind::DisplayBitmapChunk},
  {":LABELBMP:000:", ReplyKind::LabelBitmapHeader},
  {":LABELBMP:", ReplyKind::LabelBitmapChunk},
  {":RECEIPTBMP:000:", ReplyKind::ReceiptBitmapHeader},
  {":RECEIPTBMP:", ReplyKind::ReceiptBitmapChunk},
  {":TFTP_STATUS_OK:", ReplyKind::TransferStatusOk},
  {":TFTP_STATUS_ERROR:", ReplyKind::TransferStatusError},
  {":WIDEEXE:", ReplyKind::WideExe},
  {":NARROWEXE:", ReplyKind::NarrowExe},
  {":LKAPPEXE:", ReplyKind::LkAppExe},
  {":COMPILED_DATE:", ReplyKind::CompiledDate},
  {":VLD_CONFIG:", ReplyKind::Config},
  {":CPU:", ReplyKind::Cpu},
};

constexpr qsizetype kDisplayFrameSize = 85;
constexpr qsizetype kDisplayHeaderSize = 89;
constexpr qsizetype kLabelHeaderSize = 24;
constexpr qsizetype kReceiptHeaderSize = 26;
constexpr qsizetype kConfigSize = 85;
constexpr qsizetype kCompiledDateReplySize = 26; // verb, 10-character date, one more character

// Chunk prefix (verb, number, separators and unread bytes) and full data size.
constexpr qsizetype kDisplayChunkPrefix = 11;
constexpr qsizetype kDisplayChunkData = 512;
constexpr qsizetype kLabelChunkPrefix = 15;
constexpr qsizetype kReceiptChunkPrefix = 17;
constexpr qsizetype kPrinterChunkData = 560;

constexpr qsizetype kCpuHeadSize = 11;
constexpr qsizetype kFirmwareSearchFrom = 10;
constexpr qsizetype kFirmwareStart = 12;
constexpr qsizetype kFirmwareField = 52; // taken when the firmware text has no NUL
constexpr qsizetype kMaxFirmware2 = 256;
constexpr QByteArrayView kCpuVerb = ":CPU:";
constexpr QByteArrayView kFirmwareMarker = ":FIRMWARE:";
constexpr QByteArrayView kFirmware2Marker = ":FIRMWARE2:";

enum class Match
{
  None,
  Verb,   // a verb starts here
  Partial // the bytes here end before a verb could be told apart
};

std::pair<Match, int> Classify(QByteArrayView text, qsizetype pos)
{
  const QByteArrayView rest = text.sliced(pos);
  for (int row = 0; row < int(std::size(kRows)); ++row)
  {
    const QByteArrayView verb = kRows[row].verb;
    if (rest.startsWith(verb))
      return {Match::Verb, row};
    if (rest.size() < verb.size() && verb.startsWith(rest))
      return {Match::Partial, row};
  }
  return {Match::None, -1};
}

// Where `marker` starts between `from` and `to`; or whether it still may, once more bytes come.
struct MarkerSearch
{
  qsizetype at = -1;
  bool possible = false;
};

MarkerSearch FindMarker(QByteArrayView text, QByteArrayView marker, qsizetype from, qsizetype to)
{
  MarkerSearch result;
  for (qsizetype s = from; s <= to; ++s)
  {
    if (s >= text.size())
    {
      result.possible = true;
      break;
    }
    const QByteArrayView rest = text.sliced(s);
    if (rest.startsWith(marker))
    {
      result.at = s;
      return result;
    }
    if (rest.size() < marker.size() && marker.startsWith(rest))
      result.possible = true;
  }
  return result;
}

// Whether the text ends with the start of `marker` (two characters at least:
// a lone ":" ends every verb), at or after `from`.
bool EndsWithMarkerStart(QByteArrayView text, QByteArrayView marker, qsizetype from)
{
  for (qsizetype length = std::min(marker.size() - 1, text.size() - from); length > 1; --length)
    if (text.last(length) == marker.first(length))
      return true;
  return false;
}

// The fault of a firmware text longer than its field; empty when it fits.
QString FirmwareTooLong(qsizetype size)
{
  if (size <= kFirmwareField)
    return {};
  return QStringLiteral("The scale's firmware text is %1 characters long, more than the %2 it may have.")
    .arg(size)
    .arg(kFirmwareField);
}

// ":CP" or ":CPU": no other verb starts so (":C" may be another's).
bool IsCpuVerbStart(QByteArrayView text)
{
  return text.size() >= 3 && text.size() < kCpuVerb.size() && kCpuVerb.startsWith(text);
}

quint32 ReadBE32(const QByteArray& bytes, qsizetype at)
{
  quint32 value = 0;
  for (qsizetype i = at; i < at + 4; ++i)
    value = (value << 8) | quint8(bytes[i]);
  return value;
}

int TransferIndex(ReplyKind kind)
{
  switch (kind)
  {
  case ReplyKind::DisplayBitmapHeader:
  case ReplyKind::DisplayBitmapChunk:
    return 0;
  case ReplyKind::LabelBitmapHeader:
  case ReplyKind::LabelBitmapChunk:
    return 1;
  default:
    return 2;
  }
}
} // namespace

void ReplyFramer::Append(QByteArrayView bytes)
{
  buffer_.append(bytes);
}

void ReplyFramer::Clear()
{
  buffer_.clear();
  remaining_ = {};
}

bool ReplyFramer::HoldsUnfinishedCpuReply() const
{
  return buffer_.startsWith(kCpuVerb) || IsCpuVerbStart(buffer_);
}

std::optional<Reply> ReplyFramer::Next(bool awaitingBootEnquiry, Quiet quiet)
{
  if (buffer_.isEmpty())
    return std::nullopt;
  if (buffer_.size() > kMaxHeld)
    quiet = Quiet::Long;
  const bool lineQuiet = quiet != Quiet::No;

  // The earliest place where a reply starts, or may start once more bytes come.
  Match match = Match::None;
  int row = -1;
  qsizetype pos = buffer_.indexOf(':');
  for (; pos >= 0; pos = buffer_.indexOf(':', pos + 1))
  {
    std::tie(match, row) = Classify(buffer_, pos);
    if (match != Match::None)
      break;
  }

  if (pos == 0 && match == Match::Verb)
    return TakeReplyAtStart(row, quiet);
  // A CPU verb stopped short is a CPU reply's head still coming.
  if (pos == 0 && match == Match::Partial && IsCpuVerbStart(buffer_))
  {
    if (quiet != Quiet::Long)
      return std::nullopt;
    Reply reply = Take(ReplyKind::Cpu, buffer_.size());
    reply.truncated = true;
    return reply;
  }

  // Plain text up to the next reply. While a boot enquiry is awaited its text is
  // judged as a whole, so it waits for the reply after it or for a quiet line.
  if (!lineQuiet)
  {
    if (match == Match::Partial && pos == 0)
      return std::nullopt;
    if (awaitingBootEnquiry && match != Match::Verb)
      return std::nullopt;
  }
  const bool toEnd = match == Match::None || (match == Match::Partial && lineQuiet);
  return Take(ReplyKind::PlainText, toEnd ? buffer_.size() : pos);
}

std::optional<Reply> ReplyFramer::TakeReplyAtStart(int row, Quiet quiet)
{
  const bool lineQuiet = quiet != Quiet::No;
  const ReplyKind kind = kRows[row].kind;
  auto fixed = [&](qsizetype size, bool shortIsTruncated) -> std::optional<Reply>
  {
    if (buffer_.size() >= size)
      return Take(kind, size);
    if (!lineQuiet)
      return std::nullopt;
    Reply reply = Take(kind, buffer_.size());
    reply.truncated = shortIsTruncated;
    return reply;
  };

  std::optional<Reply> reply;
  switch (kind)
  {
  case ReplyKind::DisplayFrame:
    return fixed(kDisplayFrameSize, true);
  case ReplyKind::Config:
    return fixed(kConfigSize, true);
  case ReplyKind::CompiledDate:
    // A scale without a compile date ends the reply after its verb.
    return fixed(kCompiledDateReplySize, false);
  case ReplyKind::DisplayBitmapHeader:
    reply = fixed(kDisplayHeaderSize, true);
    break;
  case ReplyKind::LabelBitmapHeader:
    reply = fixed(kLabelHeaderSize, true);
    break;
  case ReplyKind::ReceiptBitmapHeader:
    reply = fixed(kReceiptHeaderSize, true);
    break;
  case ReplyKind::DisplayBitmapChunk:
    return TakeChunk(kind, kDisplayChunkPrefix, kDisplayChunkData, lineQuiet);
  case ReplyKind::LabelBitmapChunk:
    return TakeChunk(kind, kLabelChunkPrefix, kPrinterChunkData, lineQuiet);
  case ReplyKind::ReceiptBitmapChunk:
    return TakeChunk(kind, kReceiptChunkPrefix, kPrinterChunkData, lineQuiet);
  case ReplyKind::Cpu:
    return TakeCpu(quiet);
  default:
    return Take(kind, kRows[row].verb.size());
  }
  if (reply)
    NoteHeader(kind, *reply);
  return reply;
}

void ReplyFramer::NoteHeader(ReplyKind kind, const Reply& header)
{
  std::optional<quint32>& remaining = remaining_[TransferIndex(kind)];
  if (header.truncated)
  {
    remaining.reset();
    return;
  }
  const qsizetype totalAt = kind == ReplyKind::DisplayBitmapHeader ? 85 : kind == ReplyKind::LabelBitmapHeader ? 15 : 17;
  remaining = ReadBE32(header.text, totalAt);
}

std::optional<Reply> ReplyFramer::TakeChunk(ReplyKind kind, qsizetype prefix, qsizetype fullData, bool lineQuiet)
{
  std::optional<quint32>& remaining = remaining_[TransferIndex(kind)];
  qsizetype size = prefix + (remaining ? std::min<qsizetype>(fullData, *remaining) : fullData);
  if (buffer_.size() < size)
  {
    if (!lineQuiet)
      return std::nullopt;
    size = buffer_.size();
  }
  if (remaining)
    *remaining -= quint32(std::max<qsizetype>(0, size - prefix));
  return Take(kind, size);
}

std::optional<Reply> ReplyFramer::TakeCpu(Quiet quiet)
{
  const qsizetype size = buffer_.size();
  CpuReplyParts parts;
  auto take = [&](qsizetype length, QString fault = {})
  {
    Reply reply = Take(ReplyKind::Cpu, length);
    reply.cpuParts = std::move(parts);
    reply.fault = std::move(fault);
    return reply;
  };

  // A head that stopped short is a slow line: it waits for the long bound.
  if (size < kCpuHeadSize)
  {
    if (quiet != Quiet::Long)
      return std::nullopt;
    parts.cpu = buffer_;
    Reply reply = take(size);
    reply.truncated = true;
    return reply;
  }
  parts.cpu = buffer_.left(kCpuHeadSize);

  // The firmware text: its marker anywhere in what is held from the head's
  // last character on; the text itself runs from behind the head's blank.
  if (buffer_.indexOf(kFirmwareMarker, kFirmwareSearchFrom) < 0)
  {
    // Still coming: its marker begun directly behind the head, or cut at the end.
    const bool direct =
      size > kCpuHeadSize && FindMarker(buffer_, kFirmwareMarker, kFirmwareSearchFrom, kFirmwareStart).possible;
    const bool atEnd = EndsWithMarkerStart(buffer_, kFirmwareMarker, kFirmwareSearchFrom);
    if ((quiet == Quiet::No && (size == kCpuHeadSize || direct || atEnd)) || (quiet == Quiet::Line && direct))
      return std::nullopt;
    return take(kCpuHeadSize);
  }

  const qsizetype nul = buffer_.indexOf('\0', kFirmwareStart);
  if (nul < 0)
  {
    // Never closed: the text fills its field; more is a fault of the reply.
    const qsizetype textSize = size - kFirmwareStart;
    if (quiet == Quiet::No || (quiet == Quiet::Line && textSize < kFirmwareField))
      return std::nullopt;
    parts.firmware = buffer_.mid(kFirmwareStart, kFirmwareField);
    return take(size, FirmwareTooLong(textSize));
  }
  parts.firmware = buffer_.mid(kFirmwareStart, nul - kFirmwareStart);
  const QString tooLong = FirmwareTooLong(nul - kFirmwareStart);

  const MarkerSearch firmware2 = FindMarker(buffer_, kFirmware2Marker, nul + 1, nul + 2);
  if (firmware2.at < 0)
  {
    const bool begun = size > nul + 1;
    if (firmware2.possible && (quiet == Quiet::No || (quiet == Quiet::Line && begun)))
      return std::nullopt;
    return take(nul + 1, tooLong);
  }
  const qsizetype textStart = nul + 2;
  const qsizetype cap = textStart + kMaxFirmware2;
  const qsizetype nul2 = buffer_.indexOf('\0', textStart);
  if (nul2 >= 0 && nul2 < cap)
  {
    parts.firmware2 = buffer_.mid(textStart, nul2 - textStart);
    return take(nul2 + 1, tooLong);
  }
  if (size < cap && quiet != Quiet::Long)
    return std::nullopt;
  // The second firmware text never closes: the texts before it stand, the
  // rest of it is a fault.
  return take(std::min(size, cap), QStringLiteral("The scale's second firmware text has no closing NUL."));
}

Reply ReplyFramer::Take(ReplyKind kind, qsizetype length)
{
  Reply reply;
  reply.kind = kind;
  reply.text = buffer_.left(length);
  buffer_.remove(0, length);
  return reply;
}
