// Default label layouts as data.
#include "app/designers/label/DefaultLabelFormats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace QSPrinterWrapper {

namespace {

struct FieldRow {
  BYTE usage;
  BYTE rotation;
  WORD xLeft, yTop, xRight, yBottom;
  char font;
  BYTE parameter;
};

struct Layout {
  BYTE rotation;
  const char* name;
  std::vector<FieldRow> fields;
};

// Positions in 0.1 mm, y upward, on a label 59.7 mm wide. Logos and barcodes
// print without a font.
const std::array<Layout, 3>& Layouts()
{
  static const std::array<Layout, 3> layouts = {{
      {0,
       "Weighed item",
       {{27, 0, 10, 590, 587, 10, 'D', 2},
        {1, 0, 20, 580, 577, 500, 'E', 0},
        {2, 0, 20, 495, 577, 440, '8', 0},
        {5, 0, 20, 430, 280, 390, '5', 0},
        {26, 0, 10, 385, 587, 385, 2, 0},
        {8, 0, 20, 375, 200, 320, '8', 0},
        {17, 0, 205, 375, 290, 330, '6', 0},
        {7, 0, 300, 375, 480, 320, '8', 0},
        {16, 0, 485, 375, 577, 330, '6', 0},
        {9, 0, 280, 310, 500, 230, 'E', 0},
        {18, 0, 505, 310, 577, 250, 'A', 0},
        {10, 0, 20, 220, 577, 30, 0, 0}}},
      {0,
       "Fixed price item",
       {{1, 0, 20, 580, 577, 500, 'E', 0},
        {2, 0, 20, 495, 577, 440, '8', 0},
        {21, 0, 0, 440, 580, 310, 0, 255},
        {9, 0, 250, 300, 500, 230, 'C', 0},
        {18, 0, 505, 300, 577, 250, '8', 0},
        {10, 0, 20, 220, 577, 30, 0, 0}}},
      {1,
       "Turned label",
       {{1, 0, 20, 580, 780, 500, 'E', 0},
        {5, 0, 20, 480, 300, 440, '5', 0},
        {9, 0, 450, 470, 780, 380, 'F', 0},
        {10, 0, 20, 360, 560, 60, 0, 0}}},
  }};
  return layouts;
}

struct Stored {
  ONE_FORMAT_DEF format;
  std::array<ONE_FIELD_DEF, kDefaultFormatFields> fields{};
};

std::unique_ptr<Stored> Build(int number)
{
  const Layout& layout = Layouts()[static_cast<std::size_t>(number - 1) % Layouts().size()];
  auto stored = std::make_unique<Stored>();
  stored->format.rotation = layout.rotation;
  char description[sizeof(stored->format.description) + 1] = {};
  std::snprintf(description, sizeof(description), "%d %s", number, layout.name);
  std::copy_n(description, sizeof(stored->format.description), stored->format.description);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldRow& row = layout.fields[i];
    ONE_FIELD_DEF& field = stored->fields[i];
    field.usage = row.usage;
    field.rotation = row.rotation;
    field.xLeft = row.xLeft;
    field.yTop = row.yTop;
    field.xRight = row.xRight;
    field.yBottom = row.yBottom;
    field.font = row.font;
    field.parameter = row.parameter;
  }
  stored->format.fields = stored->fields.data();
  return stored;
}

} // namespace

const ONE_FORMAT_DEF* DefaultLabelFormat([[maybe_unused]] SCALEVARIANT variant, int number)
{
  if (number < 1 || number > 255)
    return nullptr;
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<Stored>> formats;
  const std::lock_guard lock(mutex);
  auto& stored = formats[number];
  if (!stored)
    stored = Build(number);
  return &stored->format;
}

} // namespace QSPrinterWrapper
