// The label-format generations' rules as tables, and the named changes of a
// field that the step table runs.
#include "convert/label/FormatRules.h"

#include "convert/framework/GenerationIndexes.h"

#include <iterator>
#include <stdexcept>

namespace labelfmt {

namespace {

using F = FORMAT_FIELD;
using gensteps::Step;
using gensteps::StepContext;

// Keeps what differs between label-format generations in tables and looks up the row that applies.
// A field on its way between generations takes the changes in kFieldSteps, which FieldSteps hands
// out, while BlockWriterFormOf tells a block writer how many formats and fields to write and how
// to number them. The two nutrition panels have three pairs of logo numbers, 10 and 11, 100 and
// 101, or 253 and 252; steps translate them between files, and the PanelLogos functions between a
// file and the editors. FilterForHN stands apart and only renumbers formats.
constexpr int kFieldsUpTo00320 = 26;
constexpr int kFieldsFrom00330 = 50;

constexpr BYTE kUsageLegend = 11;
constexpr BYTE kUsageText4 = 74;
constexpr BYTE kLastUsageOf00001 = 28;
// A logo the HN series has no place for.
constexpr BYTE kCustomLogoForHN = 254;

// The ranges are inclusive. A generation in neither row gets null from PanelLogosOf, and both
// label functions then leave the label as it is.
constexpr PanelLogos kPanelLogos[] = {
  {gen::k00002, gen::k00320, 10, 11},
  {gen::k00330, gen::k00330, 100, 101},
};

// Both ignores the downgrade flag, Own needs it clear and Down needs it set. A generation with an
// Own row therefore needs a Down row too, or BlockWriterFormOf throws for the other flag.
enum class Direction : BYTE { Both, Own, Down };

struct FormRow {
  Direction direction;
  BlockWriterForm form;
};

constexpr Numbering kAsHeld = Numbering::AsHeld;
constexpr Numbering kForHN = Numbering::ForHN;
constexpr NutritionFormatsForm kNone = NutritionFormatsForm::None;

// first, last, numbers below, numbering,
// most fields, filled to, fields the steps change, built-in formats
constexpr FormRow kBlockWriterForms[] = {
  {Direction::Both, {gen::k00001, gen::k00001Last, 100, kAsHeld, 0, kFieldsUpTo00320, 0, kNone}},
  {Direction::Own, {gen::k00002, gen::k00002, 104, kAsHeld, 0, kFieldsUpTo00320, 0, kNone}},
  {Direction::Down, {gen::k00002, gen::k00002, 100, kAsHeld, 0, kFieldsUpTo00320, 0, kNone}},
  {Direction::Both, {gen::k00003, gen::k00320, 104, kAsHeld, 0, kFieldsUpTo00320, 0, kNone}},
  {Direction::Own, {gen::k00330, gen::k00330, 104, kAsHeld, kFieldsFrom00330, kFieldsFrom00330, 0, kNone}},
  {Direction::Down, {gen::k00330, gen::k00330, 104, kAsHeld, kFieldsUpTo00320, kFieldsUpTo00320, 0, kNone}},
  {Direction::Both, {gen::k00340, gen::k00350, 104, kForHN, 0, kFieldsFrom00330, kFieldsFrom00330, kNone}},
  {Direction::Own, {gen::k00400, gen::k00400, 100, kForHN, 0, kFieldsFrom00330, 0, NutritionFormatsForm::Current}},
  {Direction::Down, {gen::k00400, gen::k00400, 100, kForHN, 0, kFieldsFrom00330, 0, NutritionFormatsForm::Older}},
};

bool Serves(const FormRow& row, int generation, bool downgrade)
{
  if (generation < row.form.first || generation > row.form.last)
    return false;
  switch (row.direction) {
  case Direction::Own:
    return !downgrade;
  case Direction::Down:
    return downgrade;
  default:
    return true;
  }
}

// ---- The changes of a field ----

void BlankAfterUsage28WhenDown(F& field, const StepContext& context)
{
  // The whole field is replaced, so its edges and parameter go with the usage: 28 stays, 29
  // becomes a blank field with font 'D'. A pass that does not go downward changes nothing.
  if (context.Downward() && field.usage > kLastUsageOf00001)
    field = BlankField();
}

// At most one of the two changes is made, because the second test is skipped once the first
// matches. Other values pass through: with 10 to 100 and 11 to 101, a 12 stays 12.
void Map(BYTE& value, BYTE from1, BYTE to1, BYTE from2, BYTE to2)
{
  if (value == from1)
    value = to1;
  else if (value == from2)
    value = to2;
}

void PanelsOf00320As00330(F& field)
{
  // Only logo fields are renumbered; a parameter of 10 in a field of another usage keeps its
  // value.
  if (field.usage == kUsageLogo)
    Map(field.parameter, 10, 100, 11, 101);
}

void PanelsOf00330As00320(F& field)
{
  if (field.usage == kUsageLogo)
    Map(field.parameter, 100, 10, 101, 11);
}

void PanelsOf00330As00340(F& field)
{
  if (field.usage == kUsageLogo)
    Map(field.parameter, 100, kLargePanelLogo, 101, kSmallPanelLogo);
}

// Any field's parameter, as the 00340 writer has it.
void PanelsAs00330NumbersThem(F& field)
{
  // There is no test of the usage here, so a parameter of 253 becomes 100 in a field that is not a
  // logo as well.
  Map(field.parameter, kLargePanelLogo, 100, kSmallPanelLogo, 101);
}

void WithinFormatLimits(F& field, const StepContext& context)
{
  // A pass without editor limits leaves the field unchanged.
  if (context.limits == nullptr)
    return;
  const EDIT_LIMITS& limits = *context.limits;
  // With formatFlag1 at 0 only the two panels keep their numbers; other logos become 254.
  if (limits.formatFlag1 == 0 && field.usage == kUsageLogo && field.parameter != kLargePanelLogo &&
      field.parameter != kSmallPanelLogo)
    field.parameter = kCustomLogoForHN;
  // The limit itself is still allowed: with maxSalesMessages 20, parameter 20 stays and 21 becomes
  // 0. Barcodes follow the same rule below.
  if (field.usage == kUsageLegend && field.parameter > limits.maxSalesMessages)
    field.parameter = 0;
  if (field.usage == kUsageBarcode && field.parameter > limits.maxBarcodeFormats)
    field.parameter = 0;
}

void BlankText4(F& field)
{
  if (field.usage == kUsageText4)
    field = BlankField();
}

// P5000 has no third price symbols (their entries stay zero in their
// place), and its prices and weights take no parameter.
void ToP5000Entry(F& field)
{
  // Usages 31 and 32 take ZeroEntry and not BlankField, so their font becomes 0 too. The second
  // group loses only its parameter.
  switch (field.usage) {
  case 31:
  case 32:
    field = ZeroEntry();
    break;
  case 7:
  case 8:
  case 22:
  case 29:
    field.parameter = 0;
    break;
  default:
    break;
  }
}

// Order matters where one pass meets two rows. From 00340 to 00330 the limits step looks for 253
// and 252, so it has to stand before the step that turns them into 100 and 101; the other way
// round, a panel would be taken for a custom logo and become 254.
constexpr gensteps::GenerationStep<F> kFieldSteps[] = {
  // 00001 keeps its own indexes apart: the row covers every step down into it.
  Step<F>("00001 has no usage after 28", gen::k00001 + 1, gen::k00001)
    .Through(gen::k00002, gen::k00001Last)
    .OnWrite()
    .Do<&BlankAfterUsage28WhenDown>(),
  Step<F>("00330 numbers the panels of 00320 100 and 101", gen::k00320, gen::k00330)
    .OnRead()
    .Do<&PanelsOf00320As00330>(),
  Step<F>("00330 writes the panels of 00320 as 100 and 101", gen::k00330, gen::k00330)
    .OnWrite()
    .Do<&PanelsOf00320As00330>(),
  Step<F>("00320 numbers the panels 10 and 11", gen::k00330, gen::k00320).OnWrite().Do<&PanelsOf00330As00320>(),
  Step<F>("custom logos, legends and barcodes within the limits", gen::k00340, gen::k00330)
    .Through(gen::k00350, gen::k00350)
    .OnWrite()
    .Do<&WithinFormatLimits>(),
  // Only 00330 numbers them so: 00340 keeps 253 and 252 in its own files,
  // so it takes 00330's panels back, and 00350 writing 00340 leaves them.
  Step<F>("00330 numbers the panels 100 and 101", gen::k00340, gen::k00330).OnWrite().Do<&PanelsAs00330NumbersThem>(),
  Step<F>("00340 numbers the panels of 00330 253 and 252", gen::k00330, gen::k00340)
    .OnRead()
    .Do<&PanelsOf00330As00340>(),
  Step<F>("00350 has no text4", gen::k00400, gen::k00350).OnWrite().Do<&BlankText4>(),
  Step<F>("P5000 has no third price symbols", gen::kP5200, gen::kP5000).OnWrite().Do<&ToP5000Entry>(),
};

} // namespace

int FieldsPerFormat(int generation)
{
  return generation < gen::k00330 ? kFieldsUpTo00320 : kFieldsFrom00330;
}

const PanelLogos* PanelLogosOf(int generation)
{
  for (const PanelLogos& row : kPanelLogos)
    if (generation >= row.first && generation <= row.last)
      return &row;
  return nullptr;
}

void PanelLogosToEditor(CLabel& label, int generation)
{
  const PanelLogos* panels = PanelLogosOf(generation);
  if (panels == nullptr)
    return;
  // For 00320 a logo 10 becomes 253 and 11 becomes 252; for 00330 the same happens to 100 and 101.
  // PanelLogosFromEditor makes the reverse change.
  for (CField& field : label.m_Fields)
    if (field.m_nUsage == kUsageLogo)
      Map(field.m_nParameter, panels->large, kLargePanelLogo, panels->small, kSmallPanelLogo);
}

void PanelLogosFromEditor(CLabel& label, int generation)
{
  const PanelLogos* panels = PanelLogosOf(generation);
  if (panels == nullptr)
    return;
  for (CField& field : label.m_Fields)
    if (field.m_nUsage == kUsageLogo)
      Map(field.m_nParameter, kLargePanelLogo, panels->large, kSmallPanelLogo, panels->small);
}

const BlockWriterForm& BlockWriterFormOf(int generation, bool downgrade)
{
  if (generation > gen::k00400) {
    // The flag is dropped with the clamp, since 00400's Down row would choose the Older nutrition
    // formats and its Own row the Current ones.
    generation = gen::k00400;
    downgrade = false;
  }
  if (generation < gen::k00001)
    generation = gen::k00001;
  for (const FormRow& row : kBlockWriterForms)
    if (Serves(row, generation, downgrade))
      return row.form;
  // Reached when no row serves the clamped generation, so the table has to cover 00001 to 00400
  // without a gap for both values of the flag.
  throw std::logic_error("no block writer form for the generation");
}

bool FilterForHN(BYTE& number, int action)
{
  constexpr BYTE kLastShared = 15;
  constexpr BYTE kHNOffset = 88;
  constexpr BYTE kFirstQOnly = 104;
  // Numbers up to 15 are the same in both series. Above that, action 2 adds 88: 16 becomes 104 and
  // 103 becomes 191.
  if (action == 2 && number > kLastShared) {
    number = static_cast<BYTE>(number + kHNOffset);
    return false;
  }
  // The reverse of action 2: 104 becomes 16 and 191 becomes 103, while 16 to 103 are skipped and
  // keep their number.
  if (action == 4 && number > kLastShared) {
    if (number < kFirstQOnly)
      return true;
    number = static_cast<BYTE>(number - kHNOffset);
  }
  return false;
}

std::span<const gensteps::GenerationStep<FORMAT_FIELD>> FieldSteps()
{
  return kFieldSteps;
}

} // namespace labelfmt
