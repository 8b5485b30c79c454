// Characters, states, limits and codes of the block data file framing.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>

namespace dcu {

// Control characters of the frames.
inline constexpr BYTE SOH = 0x01;
inline constexpr BYTE STX = 0x02;
inline constexpr BYTE ETX = 0x03;
inline constexpr BYTE DLE = 0x10;
inline constexpr BYTE ETB = 0x17;

// The characters that frame a file: never data, so a writer refuses them.
constexpr bool IsFrameControl(BYTE c)
{
  return c == SOH || c == STX || c == ETX || c == ETB;
}

// Bytes from here up are written as DLE and two nibble characters.
inline constexpr BYTE kFirstEscapedByte = 0x80;

// Whether a data byte is written escaped: DLE too, since a reader takes a
// bare DLE as the start of an escape (only blocks of scale type 4, which are
// never written, carry it bare).
constexpr bool IsEscaped(BYTE c)
{
  return c >= kFirstEscapedByte || c == DLE;
}
// The characters a data byte counts toward a block's limit, as the reader
// counts them: an escaped byte its two nibble characters.
constexpr WORD CharWeight(BYTE c)
{
  return IsEscaped(c) ? 2 : 1;
}
// Bit of a block type letter that marks a numeric block (digits and '-' only).
inline constexpr BYTE kNumericBlockBit = 0x08;

inline constexpr std::size_t kHeaderSize = 55;
// Characters a header or a block may hold, counted as the reader counts them.
inline constexpr WORD kMaxHeaderChars = 500;
inline constexpr WORD kMaxBlockChars = 10000;
// What a block's start (its type and number) counts toward kMaxBlockChars.
inline constexpr WORD kBlockStartChars = 2;
// Whether a block whose data weigh weight characters, as the reader counts
// them, stays within the limit.
constexpr bool FitsOneBlock(std::size_t weight)
{
  return kBlockStartChars + weight <= kMaxBlockChars;
}

// Writer states.
inline constexpr BYTE kWriteHeader = 1;
inline constexpr BYTE kWriteNumericBlock = 2;
inline constexpr BYTE kWriteDataBlock = 3;
inline constexpr BYTE kWriteBlockOpen = 4; // accepted as open by the close, never entered
inline constexpr BYTE kWriteClosed = 5;

// Reader states.
inline constexpr BYTE kReadIdle = 0;
inline constexpr BYTE kReadHeader = 1;
inline constexpr BYTE kReadHeaderEscape = 2;
inline constexpr BYTE kReadBlock = 3;
inline constexpr BYTE kReadBlockEscape = 4;
inline constexpr BYTE kReadBlockCheck = 5;
inline constexpr BYTE kReadBetweenBlocks = 6;
inline constexpr BYTE kReadFinalCheck = 7;
inline constexpr BYTE kReadEnd = 8;

// Both: the framing failed; the counter word holds the failure code.
inline constexpr BYTE kFailed = 0xFF;

// Failure codes in the counter word.
enum FailureCode : WORD {
  kNoCode = 0,                  // writer: a character other than a digit or '-' in a numeric block
  kWriteControlChar = 1,        // writer: a control character offered as data
  kCloseNotOpen = 4,            // writer: closed with no block open
  kBlockAfterClose = 7,         // writer: a block opened after the close
  kHeaderTooLong = 8,           // both
  kNoStartOfFile = 9,           // reader: neither SOH nor STX first
  kControlInHeader = 10,        // reader
  kControlInBlock = 11,         // reader
  kNoStxAfterBlock = 12,        // reader
  kCheckByteMismatch = 13,      // reader
  kFileEnded = 14,              // reader: ended or unreadable; writer: the file refused a character
  kBlockTooLong = 15,           // both
};

// Results of the reader's one-character step (the first three also of a
// whole block's read).
enum ReadResult : int {
  kLayerFailed = 9,
  kLayerEndOfFile = 10,
  kLayerBlockDone = 11,
  kLayerData = 12,
  kLayerNothing = 14,
};

} // namespace dcu
