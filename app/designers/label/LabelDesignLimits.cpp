// The designer's limits of a generation.
#include "app/designers/label/LabelDesignLimits.h"

#include "convert/framework/FileConvert.h"
#include "convert/label/FormatRules.h"
#include "platform/pressmark/ResolutionFactors.h"

LabelDesignLimits LabelDesignLimitsOf(int versionIndex, int scaleType)
{
  LabelDesignLimits limits;
  limits.versionIndex = versionIndex;
  limits.scaleType = scaleType;
  limits.maxLabelFields = labelfmt::FieldsPerFormat(versionIndex);
  limits.maxLabelDots = static_cast<WORD>(prResFactor1 * 6000 / prResFactor2);
  EDIT_LIMITS editor{};
  if (CFileConvert(versionIndex, scaleType).GetEditorLimits(&editor)) {
    limits.pluTextCount = editor.pluTextCount;
    limits.maxLabelFormat = editor.maxLabelFormats;
  }
  return limits;
}
