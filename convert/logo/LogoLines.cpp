// The logo line blocks: their two writers and the reader.
#include "convert/logo/LogoLines.h"

#include "convert/logo/LogoLayouts.h"
#include "core/datafile/DCUFile.h"

#include <algorithm>
#include <cstring>

namespace logo {

namespace {

// Keeps six-bit values printable: 0 to 63 become the characters 32 to 95.
constexpr BYTE kCountBias = 32;
constexpr std::size_t kGroupChars = 4;
constexpr std::size_t kGroupBytes = 3;

// Rounds up: 45 bytes need 15 groups, 43 also 15, and 0 none.
std::size_t GroupsFor(std::size_t bytes)
{
  return (bytes + kGroupBytes - 1) / kGroupBytes;
}

// One line: its count and groups groups of line (zero beyond the bytes given).
void WriteLine(CDCUFile& out, const BYTE* bytes, std::size_t count, std::size_t groups)
{
  BYTE line[kLineBytes + kGroupBytes] = {};
  // An empty image may have a null data pointer, which memcpy must not get even for zero bytes.
  if (count > 0)
    std::memcpy(line, bytes, count);
  out.OpenBlock(kLineBlock);
  out.SendAsciiChar(static_cast<BYTE>(count + kCountBias));
  for (std::size_t g = 0; g < groups; ++g)
    out.OutputGroup(line + g * kGroupBytes);
}

} // namespace

void WriteBitmapLines(CDCUFile& out, std::span<const BYTE> image)
{
  std::size_t at = 0;
  for (;;) {
    // At the end n is 0, which writes the closing line before the loop stops: 90 bytes give lines
    // of 45, 45 and 0, and an empty image gives just the closing line.
    const std::size_t n = std::min(kLineBytes, image.size() - at);
    WriteLine(out, image.data() + at, n, GroupsFor(n));
    if (n == 0)
      break;
    at += n;
  }
}

void WriteAreaLines(CDCUFile& out, std::span<const BYTE> image)
{
  const BYTE* source = image.data();
  const BYTE* end = image.data() + image.size();
  BYTE line[kLineBytes];
  for (;;) {
    // GroupsFor(n + 1) exceeds GroupsFor(n) just when n is a multiple of 3: 42 gives 15 instead of
    // 14, while 43 gives 15 either way.
    const std::size_t n = ReadAUUEnBlock(source, line, end);
    // One group more than n needs below a full line.
    const std::size_t groups = n == kLineBytes ? kLineBytes / kGroupBytes : (n == 0 ? 0 : GroupsFor(n + 1));
    WriteLine(out, line, n, groups);
    if (n == 0)
      break;
    source += n;
  }
}

std::size_t ReadAUUEnBlock(const BYTE* source, BYTE* line, const BYTE* end)
{
  if (source == nullptr || end <= source)
    return 0;
  const auto n = std::min<std::size_t>(kLineBytes, static_cast<std::size_t>(end - source));
  std::memcpy(line, source, n);
  return n;
}

bool DecodeLine(const BYTE* data, std::size_t length, DecodedLine& line)
{
  if (data == nullptr || length == 0)
    return false;
  // The mask limits the count to 63, so the 21 groups at most fill the 63 bytes of DecodedLine
  // exactly. Character 77 gives 45; 96 wraps to 0, like 32.
  const std::size_t count = static_cast<BYTE>(data[0] - kCountBias) & 0x3F;
  const std::size_t groups = GroupsFor(count);
  if (length - 1 < groups * kGroupChars)
    return false;
  DecodedLine read;
  read.count = count;
  for (std::size_t g = 0; g < groups; ++g) {
    const BYTE* chars = data + 1 + g * kGroupChars;
    DWORD bits = 0;
    for (std::size_t c = 0; c < kGroupChars; ++c)
      bits = (bits << 6) | (static_cast<BYTE>(chars[c] - kCountBias) & 0x3F);
    BYTE* to = read.bytes + g * kGroupBytes;
    to[0] = static_cast<BYTE>(bits >> 16);
    to[1] = static_cast<BYTE>(bits >> 8);
    to[2] = static_cast<BYTE>(bits);
  }
  // The last group is stored whole, so bytes past count may hold padding; count tells how many
  // belong to the image.
  line = read;
  return true;
}

} // namespace logo
