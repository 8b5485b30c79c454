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
constexpr qsizetype kCompiledDateSize = 26; // verb, 10-character date, one more character

// Chunk prefix (verb, number, separators and unread bytes) and full data size.
constexpr qsizetype kDisplayChunkPrefix = 11;
constexpr qsizetype kDisplayChunkData = 512;
constexpr qsizetype kLabelChunkPrefix = 15;
constexpr qsizetype kReceiptChunkPrefix = 17;
constexpr qsizetype kPrinterChunkData = 560;

constexpr qsizetype kCpuHeadSize = 11;
constexpr qsizetype kFirmwareStart = 12;
constexpr qsizetype kFirmwareField = 52; // taken when the firmware text has no NUL
constexpr qsizetype kMaxFirmware2 = 256;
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

std::optional<Reply> ReplyFramer::Next(bool awaitingBootEnquiry, bool lineQuiet)
{
  if (buffer_.isEmpty())
    return std::nullopt;
  if (buffer_.size() > kMaxHeld)
    lineQuiet = true;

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
    return TakeReplyAtStart(row, lineQuiet);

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

std::optional<Reply> ReplyFramer::TakeReplyAtStart(int row, bool lineQuiet)
{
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
    return fixed(kCompiledDateSize, false);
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
    return TakeCpu(lineQuiet);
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

std::optional<Reply> ReplyFramer::TakeCpu(bool lineQuiet)
{
  const qsizetype size = buffer_.size();
  CpuReplyParts parts;
  auto take = [&](qsizetype length)
  {
    Reply reply = Take(ReplyKind::Cpu, length);
    reply.cpuParts = std::move(parts);
    return reply;
  };

  if (size < kCpuHeadSize)
  {
    if (!lineQuiet)
      return std::nullopt;
    parts.cpu = buffer_;
    return take(size);
  }
  parts.cpu = buffer_.left(kCpuHeadSize);

  // The firmware text belongs to this reply only when its marker follows the head directly.
  const MarkerSearch firmware = FindMarker(buffer_, kFirmwareMarker, kCpuHeadSize - 1, kFirmwareStart);
  if (firmware.at < 0)
  {
    if (firmware.possible && !lineQuiet)
      return std::nullopt;
    return take(kCpuHeadSize);
  }

  const qsizetype fieldEnd = kFirmwareStart + kFirmwareField;
  const qsizetype nul = buffer_.indexOf('\0', kFirmwareStart);
  if (nul < 0 || nul >= fieldEnd)
  {
    if (size >= fieldEnd)
    {
      parts.firmware = buffer_.mid(kFirmwareStart, kFirmwareField);
      return take(fieldEnd);
    }
    if (!lineQuiet)
      return std::nullopt;
    parts.firmware = buffer_.mid(kFirmwareStart);
    return take(size);
  }
  parts.firmware = buffer_.mid(kFirmwareStart, nul - kFirmwareStart);

  const MarkerSearch firmware2 = FindMarker(buffer_, kFirmware2Marker, nul + 1, nul + 2);
  if (firmware2.at < 0)
  {
    if (firmware2.possible && !lineQuiet)
      return std::nullopt;
    return take(nul + 1);
  }
  const qsizetype textStart = nul + 2;
  const qsizetype cap = textStart + kMaxFirmware2;
  const qsizetype nul2 = buffer_.indexOf('\0', textStart);
  if (nul2 >= 0 && nul2 < cap)
  {
    parts.firmware2 = buffer_.mid(textStart, nul2 - textStart);
    return take(nul2 + 1);
  }
  if (size < cap && !lineQuiet)
    return std::nullopt;
  const qsizetype end = std::min(size, cap);
  parts.firmware2 = buffer_.mid(textStart, end - textStart);
  return take(end);
}

Reply ReplyFramer::Take(ReplyKind kind, qsizetype length)
{
  Reply reply;
  reply.kind = kind;
  reply.text = buffer_.left(length);
  buffer_.remove(0, length);
  return reply;
}
