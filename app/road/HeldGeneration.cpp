#include "app/road/HeldGeneration.h"

#include "convert/framework/Conv.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/logo/LogoFamily.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/system/EditorNutrient.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "core/datafile/FilePaths.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// What the reader of the stepped file holds of the kind, handed to into;
// both converters are of one generation.
void CarryPLUs(CFileConvert& from, CFileConvert& into)
{
  PLUBucket records;
  MovePLUEditBucket(from, records);
  FillPLUBucket(into, records);
}

void CarryFormats(CFileConvert& from, CFileConvert& into)
{
  if (FormatBucket* formats = GetFormatBucket(from))
    FillFormatBucket(into, *formats);
}

void CarryLogos(CFileConvert& from, CFileConvert& into)
{
  const auto* source = dynamic_cast<const CLGO_00001*>(from.GetFamily(FamilySlot::Logos));
  auto* target = dynamic_cast<CLGO_00001*>(into.GetFamily(FamilySlot::Logos));
  if (!source || !target)
    return;
  for (const auto& [key, logo] : source->GetLogoMap())
    if (logo)
      target->StoreLogo(key, std::make_unique<CLogoBmp>(*logo));
  for (const auto& area : source->GetAreas())
    if (area)
      target->AddArea(std::make_unique<LOGOAREA>(*area));
}

void CarryNutrients(CFileConvert& from, CFileConvert& into)
{
  std::vector<sysdata::EDITOR_NUTRIENT> definitions;
  if (from.FillNutriEditBucket(definitions))
    into.FillNutriBucket(definitions);
}

void CarryEmail(CFileConvert& from, CFileConvert& into)
{
  const auto* source = dynamic_cast<const CSIS_P5000*>(from.GetFamily(FamilySlot::System));
  auto* target = dynamic_cast<CSIS_P5000*>(into.GetFamily(FamilySlot::System));
  if (!source || !target)
    return;
  sysdata::COMBINED_DETAILS settings{};
  source->FillEmailEditBucket(settings);
  target->FillEmailBucket(settings);
}

void CarryKeyboards(CFileConvert& from, CFileConvert& into)
{
  keyboard::KEYBucket keyboards;
  if (FillKEYEditBucket(from, keyboards))
    FillKEYBucket(into, keyboards);
}

struct CarryRow {
  BYTE letter;
  void (*carry)(CFileConvert& from, CFileConvert& into);
};
constexpr CarryRow kCarries[] = {
  {'P', CarryPLUs},      {'F', CarryFormats}, {'L', CarryLogos},
  {'C', CarryNutrients}, {'E', CarryEmail},   {'G', CarryKeyboards},
};

const CarryRow* FindCarry(BYTE letter)
{
  for (const CarryRow& row : kCarries)
    if (row.letter == letter)
      return &row;
  return nullptr;
}

// A temporary file removed with its scope.
class WorkFile {
public:
  WorkFile() { m_made = CreateTempName(m_path) == 1; }
  ~WorkFile()
  {
    if (m_made)
      std::remove(m_path.c_str());
  }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  bool Made() const { return m_made; }
  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
  bool m_made = false;
};

} // namespace

EditorGeneration GenerationOf(const CFileConvert& into)
{
  return {into.GetConverterIndex(), into.GetCurrentScaleType()};
}

int PutHeldKind(CFileConvert& into, const HeldKind& kind, std::string* error)
{
  CConv_00001* converter = into.GetConversionClass();
  if (!converter || !kind.fill)
    return 0;
  const EditorGeneration target = GenerationOf(into);
  const CarryRow* carry = FindCarry(kind.letter);
  if (kind.generation == target || !carry) {
    kind.fill(*converter);
    return 1;
  }
  WorkFile work;
  if (!work.Made()) {
    if (error)
      *error = GetDCUErrorMessage(DCUERR_TARGET_NOT_WRITTEN);
    return 0;
  }
  CFileConvert step(std::string(), work.Path(), target.versionIndex, target.scaleType, 'N');
  step.SuppressDialogs(1);
  step.DisableBackups();
  if (!step.SaveBucketToFile(kind.letter, kind.generation.versionIndex, kind.generation.scaleType, kind.fill)) {
    // A generation without the kind takes nothing of it, as its own
    // converter filled directly would not.
    if (step.GetErrorToShow() == DCUERR_KIND_NOT_IN_TARGET || step.GetLastError() == DCUERR_UNSUPPORTED_FILETYPE)
      return 1;
    if (error)
      step.DisplayLastError(error);
    return 0;
  }
  CFileConvert read(work.Path(), std::string(), target.versionIndex, target.scaleType, 'N');
  read.SuppressDialogs(1);
  read.DisableBackups();
  if (!read.Create(1, std::string(1, static_cast<char>(kind.letter)))) {
    if (error)
      read.DisplayLastError(error);
    return 0;
  }
  carry->carry(read, into);
  return 1;
}
