// The front door's logo bucket roads: the logo editor's logos given to the
// facade's current converter (and written as an 'L' file through
// CFileConvert::SaveBucketToFile), and the logos of a loaded file copied for
// the editor.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/FileConvert.h"
#include "convert/logo/LogoFamily.h"

#include <vector>

// The editor's logos and the areas it is given (it owns them).
using LogoBucket = std::vector<CLogoBmp>;
using LogoAreaArray = CLGO_00001::AreaArray;

// 1 when the facade's converter has a logo family, which then takes the
// editor's logos into its map (each under its index); 0 otherwise, nothing
// changed.
TZ418CNV_EXPORT int FillLogoBucket(CFileConvert& facade, const LogoBucket& editorLogos);
TZ418CNV_EXPORT int LoadIntoConvertor(CFileConvert& facade, const LogoBucket& editorLogos);
// 1 when the facade's converter has a logo family, whose logos for the
// editor are then appended to areas; 0 otherwise.
TZ418CNV_EXPORT int GetLogoData(CFileConvert& facade, LogoAreaArray& areas);
// The number of areas the logo family holds; 0 without one.
TZ418CNV_EXPORT int GetUpperBound(const CFileConvert& facade);
// The filler of SaveBucketToFile('L', ...) that hands it the editor's logos.
TZ418CNV_EXPORT CFileConvert::BucketFiller LogoBucketFiller(const LogoBucket& editorLogos);
// The 'L' file of the editor's logos: written in generation index, then
// stepped to the facade's target. 1 done; 0 with the facade's last error set.
TZ418CNV_EXPORT int CreateLogoFile(CFileConvert& facade, const LogoBucket& editorLogos, int index, int scaleType);
