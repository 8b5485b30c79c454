// The JR8845 label formats' blocks and the passage into the current model.
#include "convert/label/JR8845Formats.h"

#include "core/datafile/DCUFields.h"

#include <cmath>
#include <iterator>

namespace labelfmt {

namespace {

// A run of characters in a block; end() is the offset just after it, which the static_assert below
// uses to keep places and block sizes in step.
struct Pos {
  std::size_t at;
  BYTE width;
  constexpr std::size_t end() const { return at + width; }
};

constexpr Pos kHeaderNumber{0, 2};
constexpr Pos kHeaderLegends[3] = {{2, 2}, {4, 2}, {6, 2}};
constexpr std::size_t kHeaderSize = 8;

constexpr Pos kFieldUsage{0, 2};
constexpr std::size_t kFieldTypeAt = 2;
constexpr Pos kFieldEdges[4] = {{3, 3}, {6, 3}, {9, 3}, {12, 3}};
constexpr Pos kFieldFont{15, 2};
constexpr std::size_t kFieldSize = 17;
static_assert(kFieldFont.end() == kFieldSize && kHeaderLegends[2].end() == kHeaderSize);

// Indexed by the older usage, 0 to 24: usage 3 becomes 14 and 24 becomes 21.
constexpr BYTE kUsages[] = {1, 2, 3, 14, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 20, 19, 22, 23, 24, 25, 29, 15, 21};
constexpr BYTE kUsageBeyondTable = 29;

// Heights of the fonts '1' to 'I' by code; the codes between '8' and 'A' have none.
constexpr int kFontHeights[] = {9, 10, 10, 11, 18, 10, 20, 22, 0, 0, 0, 0, 0, 0, 0, 0, 15, 20, 20, 25, 34, 38, 38, 36, 46};
// The lookup checks only the range '1' to 'I' before it indexes, so the table needs all 25
// entries.
static_assert(std::size(kFontHeights) == 'I' - '1' + 1);

// The older model's units per label unit, across and along the field.
constexpr float kNarrowScale = 3.3f;
constexpr float kWideScale = 6.25f;
// Its margin, on the side the rotation turns towards.
constexpr float kMargin = 85.0f;

LONG Read(const BYTE* data, Pos p)
{
  return ReadAsciiToBinary(data + p.at, p.width);
}

LONG Rounded(float value)
{
  // Halves go up, so 112.5 gives 113; the WORD cast keeps the low 16 bits, so a value outside 0 to
  // 65535 wraps around.
  return static_cast<LONG>(static_cast<WORD>(static_cast<LONG>(std::floor(value + 0.5f))));
}

} // namespace

std::optional<JR8845_HEADER> ReadJR8845Header(const BYTE* data, std::size_t length)
{
  if (data == nullptr || length < kHeaderSize)
    return std::nullopt;
  JR8845_HEADER header{};
  header.number = static_cast<WORD>(Read(data, kHeaderNumber));
  header.legend1 = static_cast<BYTE>(Read(data, kHeaderLegends[0]));
  header.legend2 = static_cast<BYTE>(Read(data, kHeaderLegends[1]));
  header.legend3 = static_cast<BYTE>(Read(data, kHeaderLegends[2]));
  return header;
}

std::optional<JR8845_FIELD> ReadJR8845Field(const BYTE* data, std::size_t length)
{
  // The reads below use fixed offsets without further checks, so a short block has to end here;
  // extra bytes are ignored.
  if (data == nullptr || length < kFieldSize)
    return std::nullopt;
  JR8845_FIELD field{};
  field.usage = static_cast<BYTE>(Read(data, kFieldUsage));
  field.type = data[kFieldTypeAt];
  field.left = static_cast<WORD>(Read(data, kFieldEdges[0]));
  field.top = static_cast<WORD>(Read(data, kFieldEdges[1]));
  field.right = static_cast<WORD>(Read(data, kFieldEdges[2]));
  field.bottom = static_cast<WORD>(Read(data, kFieldEdges[3]));
  field.font = static_cast<BYTE>(Read(data, kFieldFont));
  return field;
}

BYTE JR8845UsageToVeldra(BYTE usage)
{
  return usage < std::size(kUsages) ? kUsages[usage] : kUsageBeyondTable;
}

BYTE JR8845FormatNumberToRotation(WORD number)
{
  if (number < 20)
    return 0;
  if (number < 40)
    return 1;
  if (number < 60)
    return 2;
  return 0;
}

std::optional<int> JR8845FontHeight(BYTE font)
{
  if (font < '1' || font > 'I')
    return std::nullopt;
  // A code from '9' to '@' gives 0 here, not nullopt.
  return kFontHeights[font - '1'];
}

// Needs the rotation and font set beforehand and the rectangle still as read: a second call would
// scale it again and take top for bottom.
void JR8845CoOrdsToVeldra(CField& field)
{
  const bool across = field.m_nRotation == 1 || field.m_nRotation == 3;
  const float xScale = across ? kWideScale : kNarrowScale;
  const float yScale = across ? kNarrowScale : kWideScale;
  const CRect read = field.m_rcField;
  float xl = static_cast<float>(read.left) * xScale;
  float xr = static_cast<float>(read.right) * xScale;
  float yt = static_cast<float>(read.top) * yScale;
  float yb = static_cast<float>(read.bottom) * yScale;
  // Comes after the scaling because h is compared in label units. Font 'D' has 25, so h is 34: a
  // field from 112.5 up to 125 spans 13.5, and its top moves to 145.5 while the bottom stays.
  if (const std::optional<int> height = JR8845FontHeight(field.m_nFont)) {
    const float h = std::ceil(static_cast<float>(*height) * 4.0f / 3.0f);
    if (h > yt - yb + 1.0f)
      yt = yb + h - 1.0f;
  }
  // Moves both edges alike, so the size worked out above stays; rotations 0 and 3 get no margin.
  if (field.m_nRotation == 1) {
    yt += kMargin;
    yb += kMargin;
  } else if (field.m_nRotation == 2) {
    xl += kMargin;
    xr += kMargin;
  }
  field.m_rcField = CRect(Rounded(xl), Rounded(yb), Rounded(xr), Rounded(yt));
}

} // namespace labelfmt
