// Nutrient definitions from P6000 as rows (SystemNutrientRows.h).
#include "convert/system/SystemNutrientRows.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"

#include <cstring>
#include <string>
#include <utility>

namespace sysdata {

namespace {

using namespace reclayout;

// Packs the editor's nutrient definitions into database rows and unpacks them again. The layout
// table here gives the fixed part in either length, and the row generation in the context decides
// both that length and whether guide messages follow. Writer and reader ask P6000Rows for this, so
// they agree on the form. The last functions convert between the editor's form and the older
// NUTRIENT_STRUCT and supply the default definitions.
constexpr FieldDef kJustNutriFields[] = {
  Field("units code", TZ_LAYOUT_VALUE(JUST_NUTRI, unitsCode)).Binary(BinaryBytes()),
  Field("decimal places", TZ_LAYOUT_VALUE(JUST_NUTRI, decimalPlaces)).Binary(BinaryBytes()),
  Field("RDA", TZ_LAYOUT_VALUE(JUST_NUTRI, rda)).Binary(BinaryBytes()),
  Field("name", TZ_LAYOUT_VALUE(JUST_NUTRI, name)).Binary(BinaryBytes()),
  Field("relative value", TZ_LAYOUT_VALUE(JUST_NUTRI, relativeValue)).Since(gen::kP6000).Binary(BinaryBytes()),
  Field("medium threshold", TZ_LAYOUT_VALUE(JUST_NUTRI, mediumThreshold)).Since(gen::kP6000).Binary(BinaryBytes()),
  Field("high threshold", TZ_LAYOUT_VALUE(JUST_NUTRI, highThreshold)).Since(gen::kP6000).Binary(BinaryBytes()),
};
constexpr Layout kJustNutri = MakeLayout<JUST_NUTRI>("nutrient definition", kJustNutriFields);

constexpr std::size_t kNumberAt = kRowHeaderSpace;  // 21
constexpr std::size_t kFixedAt = kRowHeaderSpace + 1; // 22
// Holds for the 36-byte fixed part only; in an older row the 27 bytes from 22 end the row at 49.
constexpr std::size_t kMessagesAt = kFixedAt + kJustNutriLength; // 58
constexpr std::size_t kByteNumbers = 256;

bool P6000Rows(const RowContext& context)
{
  return context.rowGeneration >= gen::kP6000;
}

bool HoldsSomething(const EDITOR_NUTRIENT& nutrient)
{
  const JUST_NUTRI& f = nutrient.fixed;
  if (f.unitsCode != 0 || f.decimalPlaces != 0 || f.rda != 0 || f.name[0] != '\0' || f.relativeValue != 0 ||
      f.mediumThreshold != 0 || f.highThreshold != 0)
    return true;
  for (const std::string& message : nutrient.guideMessages)
    if (!message.empty())
      return true;
  return false;
}

// A message is a text: it ends at its first NUL, as the row will read it.
std::string AsText(const std::string& message)
{
  // NULs are all that part the messages in a row. With "ab", NUL, "cd" written whole, "cd" would
  // be read as the next message and push the later ones out of place.
  return std::string(message.c_str());
}

} // namespace

const reclayout::Layout& JustNutriLayout() { return kJustNutri; }

void WriteNutrientMessageRows(const std::vector<EDITOR_NUTRIENT>& data, const RowContext& context, SystemRows& rows)
{
  const bool own = P6000Rows(context);
  const WORD cvn = own ? kNutrientMessageCvn : kNutrientDefinitionCvn;
  // The number has one byte in the row, so the loop ends after entry 255.
  for (std::size_t index = 0; index < data.size() && index < kByteNumbers; ++index) {
    const EDITOR_NUTRIENT& nutrient = data[index];
    // Entry 0 is no nutrient on the scale; one that holds anything still
    // goes out, under 0, rather than being lost.
    if (index == 0 && !HoldsSomething(nutrient))
      continue;
    // The row starts out just long enough for its number byte, so the record appended next lands
    // at 22 and the messages behind it. The order of these appends is the row's format.
    SystemRow row = NewRow(kNutrientDefinitionTable, cvn, kFixedAt);
    row.data[kNumberAt] = static_cast<BYTE>(index);
    AppendRecord(row.data, kJustNutri, nutrient.fixed, context.rowGeneration, context.byteOrder);
    if (own)
      for (const std::string& message : nutrient.guideMessages)
        AppendText(row.data, AsText(message));
    rows.push_back(std::move(row));
  }
  if (data.size() > kByteNumbers)
    Note(context, std::to_string(data.size() - kByteNumbers) + " nutrient definitions beyond number " +
                    std::to_string(kByteNumbers - 1) + " were left out.");
}

bool ReadNutrientMessageRow(std::vector<EDITOR_NUTRIENT>& data, const RowContext& context, const BYTE* row,
                            std::size_t length)
{
  const bool own = P6000Rows(context);
  // 61 is 58 plus the three NULs of empty messages. The check also keeps the fixed part and the
  // number byte inside the row.
  if (row == nullptr || length < (own ? kNutrientMessageRowLength : kNutrientRowLength))
    return false;
  EDITOR_NUTRIENT nutrient;
  const std::size_t fixedLength = RecordSize(kJustNutri, context.rowGeneration);
  if (!UnpackRecord(kJustNutri, std::span<const BYTE>(row + kFixedAt, fixedLength), nutrient.fixed,
                    context.rowGeneration, context.byteOrder))
    return false;
  if (own) {
    // Every message, an empty one too: a message after an empty one is kept.
    std::size_t at = kMessagesAt;
    for (std::string& message : nutrient.guideMessages) {
      // The search never starts at or past the end. In a 61-byte row the three empty messages are
      // found at 58, 59 and 60; a message without its NUL refuses the row.
      const void* nul = at < length ? std::memchr(row + at, 0, length - at) : nullptr;
      if (nul == nullptr)
        return false;
      const auto end = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - row);
      message.assign(reinterpret_cast<const char*>(row + at), end - at);
      at = end + 1;
    }
  }
  // The list is touched only now, after the whole row has been decoded, so a refused row leaves it
  // as it was. A second row of the same number replaces the first.
  const std::size_t index = row[kNumberAt];
  if (index >= data.size())
    data.resize(index + 1);
  data[index] = std::move(nutrient);
  return true;
}

EDITOR_NUTRIENT ToEditorNutrient(const NUTRIENT_STRUCT& nutrient)
{
  EDITOR_NUTRIENT editor;
  editor.fixed.unitsCode = nutrient.unitsCode;
  editor.fixed.decimalPlaces = nutrient.decimalPlaces;
  editor.fixed.rda = nutrient.rda;
  std::memcpy(editor.fixed.name, nutrient.name, sizeof editor.fixed.name);
  // A name that fills its field loses its last character to the NUL.
  editor.fixed.name[sizeof editor.fixed.name - 1] = '\0';
  return editor;
}

// The relative flag, thresholds and guide messages have no place in the older form and are
// dropped. Both name copies take the destination's size, so neither name field may become longer
// than the other.
NUTRIENT_STRUCT FromEditorNutrient(const EDITOR_NUTRIENT& editor)
{
  NUTRIENT_STRUCT nutrient{};
  nutrient.unitsCode = editor.fixed.unitsCode;
  nutrient.decimalPlaces = editor.fixed.decimalPlaces;
  nutrient.rda = editor.fixed.rda;
  std::memcpy(nutrient.name, editor.fixed.name, sizeof nutrient.name);
  nutrient.name[sizeof nutrient.name - 1] = '\0';
  return nutrient;
}

std::span<const NUTRIENT_DEFAULT> P6000DefaultNutrients()
{
  // Static, because the returned span points into it after the call. "Dummy" takes place 0, so the
  // real nutrients start at 1.
  static constexpr NUTRIENT_DEFAULT kDefaults[] = {
    {"Dummy", 0, 0, 0},
    {"Energy", 10400, 3, 0},
    {"Energy", 2500, 4, 0},
    {"Protein", 60, 0, 0},
    {"Fibre", 30, 0, 0},
    {"Total Fat", 80, 0, 0},
    {"Saturated Fat", 25, 0, 0},
    {"Cals From Fat", 0, 4, 0},
    {"Cholesterol", 300, 1, 0},
    {"Sodium", 500, 1, 0},
    {"Carbohydrates", 375, 0, 0},
    {"Sugars", 0, 0, 0},
    {"Vitamin A", 800, 2, 0},
    {"Vitamin B1", 14, 1, 1},
    {"Vitamin B2", 16, 1, 1},
    {"Vitamin B6", 20, 1, 1},
    {"Vitamin B12", 10, 2, 1},
    {"Vitamin C", 60, 1, 0},
    {"Vitamin D", 50, 2, 1},
    {"Vitamin E", 10, 1, 0},
    {"Vitamin K", 70, 2, 0},
    {"Vitamin H", 150, 2, 0},
    {"Calcium", 800, 1, 0},
    {"Iron", 14, 1, 0},
    {"Folic Acid", 200, 2, 0},
    {"Niacin", 18, 1, 0},
    {"Trans Fat", 2, 0, 0},
  };
  return kDefaults;
}

} // namespace sysdata
