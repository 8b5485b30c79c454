// The front door's logo bucket roads.
#include "convert/logo/LogoBucketRoads.h"

#include "convert/framework/Conv.h"
#include "convert/logo/LogoLayouts.h"

namespace {

// Carries logo calls from the facade to the logo family of its current converter. The family is
// found by a checked cast, and a converter without one makes the call answer 0 and change nothing.
CLGO_00001* LogosOf(const CFileConvert& facade)
{
  return dynamic_cast<CLGO_00001*>(facade.GetFamily(FamilySlot::Logos));
}

} // namespace

int FillLogoBucket(CFileConvert& facade, const LogoBucket& editorLogos)
{
  CLGO_00001* logos = LogosOf(facade);
  if (logos == nullptr)
    return 0;
  logos->FillLogoBucket(editorLogos);
  return 1;
}

int LoadIntoConvertor(CFileConvert& facade, const LogoBucket& editorLogos)
{
  return FillLogoBucket(facade, editorLogos);
}

int GetLogoData(CFileConvert& facade, LogoAreaArray& areas)
{
  CLGO_00001* logos = LogosOf(facade);
  if (logos == nullptr)
    return 0;
  logos->GetLogoData(areas);
  return 1;
}

int GetUpperBound(const CFileConvert& facade)
{
  // Counts the area array only; logos given through FillLogoBucket sit in the map and do not add
  // to it.
  const CLGO_00001* logos = LogosOf(facade);
  return logos != nullptr ? logos->GetUpperBound() : 0;
}

CFileConvert::BucketFiller LogoBucketFiller(const LogoBucket& editorLogos)
{
  // The filler holds a reference to the editor's vector, not a copy, so the vector must outlive
  // each call of it.
  return [&editorLogos](CConv_00001& converter) {
    if (auto* logos = dynamic_cast<CLGO_00001*>(converter.GetFamily(FamilySlot::Logos)))
      logos->FillLogoBucket(editorLogos);
  };
}

int CreateLogoFile(CFileConvert& facade, const LogoBucket& editorLogos, int index, int scaleType)
{
  return facade.SaveBucketToFile(logo::kFileTypeLetter, index, scaleType, LogoBucketFiller(editorLogos));
}
