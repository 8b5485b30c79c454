// The front door's nutrient bucket: the nutrient editor's definitions moved
// to and from the system family of the facade's converter.
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/system/EditorNutrient.h"
#include "convert/system/SystemFamily.h"

namespace {

// Carries nutrient definitions between the nutrient editor and the system family of a converter.
// Each way in finds that family with SystemOf, whose dynamic_cast gives null for a missing
// converter or a family of another class; the copy is then skipped, and the two Fill methods
// return 0.
CSIS_00002* SystemOf(const CConv_00001* converter)
{
  return converter ? dynamic_cast<CSIS_00002*>(converter->GetFamily(FamilySlot::System)) : nullptr;
}

} // namespace

int CFileConvert::FillNutriEditBucket(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const
{
  const CSIS_00002* system = SystemOf(GetConversionClass());
  if (!system)
    return 0;
  system->CopyNutriToEditor(editor);
  return 1;
}

int CFileConvert::FillNutriBucket(const std::vector<sysdata::EDITOR_NUTRIENT>& editor)
{
  CSIS_00002* system = SystemOf(GetConversionClass());
  if (!system)
    return 0;
  system->CopyNutriFromEditor(editor);
  return 1;
}

CFileConvert::BucketFiller CFileConvert::NutriBucketFiller(const std::vector<sysdata::EDITOR_NUTRIENT>& editor)
{
  // The list is held by reference, so it must outlive the returned filler.
  return [&editor](CConv_00001& converter) {
    if (CSIS_00002* system = SystemOf(&converter))
      system->CopyNutriFromEditor(editor);
  };
}
