// The logo head's layout table and the steps of its reading.
#include "convert/logo/LogoLayouts.h"

#include <cstddef>

namespace logo {

namespace {

using namespace reclayout;
using H = LOGO_HEAD;

// The binary widths add up to kRecordHeadSize: 21 for the gap, 1 for the reference, 1 for the
// usage and 31 for the description make 54. The gap has no block form, so the block starts with
// the reference's three digits.
constexpr FieldDef kHeadFields[] = {
  Gap("command header").Binary(BinaryBytes(21)),
  Field("reference", TZ_LAYOUT_VALUE(H, Reference)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("usage", TZ_LAYOUT_VALUE(H, Usage)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  // Raw: bytes after the NUL are kept as read (a stored area is copied back unchanged).
  Field("description", TZ_LAYOUT_VALUE(H, Description)).Block(BlockRaw(kDescriptionBytes)).Binary(BinaryBytes()),
};

// Rows stand in ascending generation order, and each version holds until the next row's
// generation, so P7100 still gets 5000. Only the version differs; the size is the same in each
// row.
constexpr RecordVersion kHeadRecords[] = {
  {kFirstGeneration, kRecordHeadSize, 3400},
  {gen::kP5000, kRecordHeadSize, 5000},
  {gen::kP7200, kRecordHeadSize, 7200},
};

constexpr Layout kHeadLayout = MakeLayout<H>("logo head", kHeadFields, kHeadRecords);

using gensteps::Step;

constexpr gensteps::GenerationStep<H> kReadSteps[] = {
  Step<H>("00320 and 00330 into 00330: nutrition panels from references 10 and 11", gen::k00320, gen::k00330)
    .Through(gen::k00330, gen::k00330)
    .OnRead()
    .Do<&PanelUsagesFromReferences>(),
};

} // namespace

const reclayout::Layout& LogoHeadLayout()
{
  return kHeadLayout;
}

WORD LogoRecordCVN(int writtenGeneration)
{
  return reclayout::RecordCVN(kHeadLayout, writtenGeneration);
}

std::span<const gensteps::GenerationStep<LOGO_HEAD>> LogoReadSteps()
{
  return kReadSteps;
}

// Overwrites whatever usage the head had and leaves the reference alone, so a second call changes
// nothing. Other references pass untouched.
void PanelUsagesFromReferences(LOGO_HEAD& head)
{
  if (head.Reference == kLargePanelReference)
    head.Usage = kUsageLargeNutrition;
  else if (head.Reference == kSmallPanelReference)
    head.Usage = kUsageSmallNutrition;
}

} // namespace logo
