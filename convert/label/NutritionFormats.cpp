// The built-in nutrition formats, made from one description of their panels
// and nutrient column. The coordinates beyond the first rows are the
// project's own: a column of 30-unit fields inside the large panel.
#include "convert/label/NutritionFormats.h"

#include <string>

namespace labelfmt {

namespace {

// Nutrient numbers of the current form, in field order.
constexpr BYTE kNutrients[kNutrientFields] = {29, 30, 32, 31, 33, 34, 35, 36, 37, 38, 39,
                                              40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
constexpr BYTE kFirstOlderNutrient = 51;

constexpr BYTE kPanelType = '3';
constexpr BYTE kNutrientType = '1';
constexpr BYTE kPanelFont = 'D';
constexpr BYTE kNutrientFont = '7';

struct Edges {
  DWORD left;
  DWORD top;
  DWORD right;
  DWORD bottom;
};

// The first nutrient field, then the column the others form.
constexpr Edges kFirstNutrient = {177, 741, 438, 713};
constexpr DWORD kColumnLeft = 300;
constexpr DWORD kColumnRight = 438;
constexpr DWORD kSecondTop = 707;
constexpr DWORD kRowStep = 31;
constexpr DWORD kFieldHeight = 30;

// The panels of the one-panel and two-panel formats; the second format's
// nutrient column lies higher with its panel.
constexpr Edges kSinglePanel = {7, 830, 495, 40};
constexpr Edges kLargePanel = {7, 1100, 495, 325};
constexpr Edges kSmallPanel = {7, 357, 495, 40};
constexpr DWORD kTwoPanelLift = 270;
// Formats 102 and 103 lie further right; their panels end at the label's edge.
constexpr DWORD kRightShift = 133;
constexpr DWORD kRightEdge = 595;

struct FormatPlan {
  BYTE rotation;
  bool twoPanels;
  DWORD shift;
};
constexpr FormatPlan kPlans[kNutritionFormats] = {
  {0, false, 0},
  {0, true, 0},
  {2, false, kRightShift},
  {2, true, kRightShift},
};

FORMAT_FIELD Placed(BYTE usage, BYTE type, BYTE font, BYTE parameter, const Edges& at, DWORD shift, DWORD lift,
                    bool panel)
{
  FORMAT_FIELD field{};
  field.usage = usage;
  field.type = type;
  field.font = font;
  field.parameter = parameter;
  field.xLeft = at.left + shift;
  field.xRight = panel && shift != 0 ? kRightEdge : at.right + shift;
  field.yTop = at.top + lift;
  field.yBottom = at.bottom + lift;
  return field;
}

Edges NutrientEdges(std::size_t k)
{
  if (k == 0)
    return kFirstNutrient;
  const DWORD top = kSecondTop - static_cast<DWORD>(k - 1) * kRowStep;
  return {kColumnLeft, top, kColumnRight, top - kFieldHeight};
}

} // namespace

std::array<FORMAT_RECORD, kNutritionFormats> NutritionFormats(bool older)
{
  std::array<FORMAT_RECORD, kNutritionFormats> formats{};
  for (std::size_t n = 0; n < kNutritionFormats; ++n) {
    const FormatPlan& plan = kPlans[n];
    FORMAT_RECORD& format = formats[n];
    format.number = static_cast<BYTE>(kFirstNutritionFormat + n);
    format.rotation = plan.rotation;
    const std::string description = "This is Nutri Format " + std::to_string(format.number) + "     ";
    description.copy(format.description, sizeof format.description - 1);
    std::size_t at = 0;
    if (plan.twoPanels) {
      format.fields[at++] =
        Placed(kUsageLogo, kPanelType, kPanelFont, kLargePanelLogo, kLargePanel, plan.shift, 0, true);
      format.fields[at++] =
        Placed(kUsageLogo, kPanelType, kPanelFont, kSmallPanelLogo, kSmallPanel, plan.shift, 0, true);
    } else {
      format.fields[at++] =
        Placed(kUsageLogo, kPanelType, kPanelFont, kLargePanelLogo, kSinglePanel, plan.shift, 0, true);
    }
    const DWORD lift = plan.twoPanels ? kTwoPanelLift : 0;
    for (std::size_t k = 0; k < kNutrientFields; ++k) {
      const BYTE usage = older ? static_cast<BYTE>(kFirstOlderNutrient + k) : kUsageNutrient;
      const BYTE parameter = older ? 0 : kNutrients[k];
      format.fields[at++] =
        Placed(usage, kNutrientType, kNutrientFont, parameter, NutrientEdges(k), plan.shift, lift, false);
    }
  }
  return formats;
}

} // namespace labelfmt
