// The system-data generations P5000 to P6400 (see SystemDatabaseGenerations.h).
#include "convert/system/SystemDatabaseGenerations.h"

#include "convert/framework/GenerationIndexes.h"

// Builds the database generations P5000 to P6400 as a chain in which each class derives from the
// one before. The macro supplies run-time creation, the constructor and the index that
// Generation() answers. A member written by hand therefore serves the later classes by
// inheritance, as the nutrient copies of P6000 do up to P6400.
#define TZ_SYSTEM_DATABASE_GENERATION_BODY(Class, Base, Index)                                         \
  TZ_IMPLEMENT_DYNCREATE(Class, Base)                                                                  \
  Class::Class() = default;                                                                            \
  int Class::Generation() const { return Index; }

TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P5000, CSIS_P4100, gen::kP5000)

void CSIS_P5000::FillEmailBucket(const sysdata::COMBINED_DETAILS& bucket)
{
  // Both e-mail copies take the object's alerts first and the bucket second; the function called,
  // not the argument order, decides which side is written.
  sysdata::CopyEmailFromEditor(Data().emailAlerts, bucket);
}

void CSIS_P5000::FillEmailEditBucket(sysdata::COMBINED_DETAILS& bucket) const
{
  sysdata::CopyEmailToEditor(Data().emailAlerts, bucket);
}
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P5200, CSIS_P5000, gen::kP5200)
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P5300, CSIS_P5200, gen::kP5300)
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P6000, CSIS_P5300, gen::kP6000)

std::vector<plu::NUTRIENT_BASE> CSIS_P6000::GetNutrientBases() const
{
  const std::vector<sysdata::EDITOR_NUTRIENT>& definitions = Data().nutrientDefinitions;
  std::vector<plu::NUTRIENT_BASE> bases;
  // Entry 0 is skipped, so bases[0] holds definition 1: three entries give two bases, an empty
  // list none.
  for (std::size_t n = 1; n < definitions.size(); ++n)
    bases.push_back({definitions[n].fixed.relativeValue, static_cast<WORD>(definitions[n].fixed.rda)});
  return bases;
}

void CSIS_P6000::CopyNutriToEditor(std::vector<sysdata::EDITOR_NUTRIENT>& editor) const
{
  if (&editor != &Data().nutrientDefinitions)
    editor = Data().nutrientDefinitions;
}

void CSIS_P6000::CopyNutriFromEditor(const std::vector<sysdata::EDITOR_NUTRIENT>& editor)
{
  // Replaces the whole list, entry 0 included, so references into the old entries may not survive.
  if (&editor != &Data().nutrientDefinitions)
    Data().nutrientDefinitions = editor;
}
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P6100, CSIS_P6000, gen::kP6100)
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P6200, CSIS_P6100, gen::kP6200)
TZ_SYSTEM_DATABASE_GENERATION_BODY(CSIS_P6400, CSIS_P6200, gen::kP6400)
