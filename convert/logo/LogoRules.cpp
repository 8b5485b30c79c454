// The logo rules of the generations, as a table of named functions.
#include "convert/logo/LogoRules.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/logo/LogoLayouts.h"


namespace logo {

namespace {

// The ordinary references 00330 keeps in its own files, and the ones 00320 holds.
constexpr int kReferences00330 = 100;
constexpr int kReferences00320 = 10;

bool IsPanelReference(BYTE reference)
{
  return reference == kLargePanelReference || reference == kSmallPanelReference;
}

// Panels by usage to their places at references 10 and 11 (usage 0).
bool PanelToReference(LOGO_HEAD& head)
{
  if (head.Usage == kUsageLargeNutrition)
    head.Reference = kLargePanelReference;
  else if (head.Usage == kUsageSmallNutrition)
    head.Reference = kSmallPanelReference;
  else
    return false;
  head.Usage = 0;
  return true;
}

// ---- Block files, from the logo map ----

// 00001 has no nutrition panels.
bool NoNutritionPanels(LOGO_HEAD& head, const LogoRuleContext&)
{
  return !IsNutritionPanel(head.Usage);
}

// 00002 to 00320: panels at references 10 and 11; saving down, only the
// references the generation has (tested before the panels move).
bool PanelsAtReferences10And11(LOGO_HEAD& head, const LogoRuleContext& context)
{
  if (context.downgrade && head.Reference >= context.MaxLogos())
    return false;
  PanelToReference(head);
  return true;
}

// From 00330: the references of the generation.
bool BelowMaxLogos(LOGO_HEAD& head, const LogoRuleContext& context)
{
  return head.Reference < context.MaxLogos();
}

// ---- Block files, from the area array ----

// To 00320 an area is written as stored; saving down, the references the
// generation below has and, where it has them, its panel places.
bool AsStoredWithinPlaces(LOGO_HEAD& head, const LogoRuleContext& context)
{
  if (!context.downgrade)
    return true;
  return head.Reference < context.MaxLogos() || (context.written >= gen::k00002 && IsPanelReference(head.Reference));
}

// 00330: its own references below 100; saving down to 00320, the logos
// below 10, the panels of those going back to references 10 and 11, and the
// panels already at 10 and 11, which 00320 holds there too. A panel elsewhere
// has no place in 00320.
bool PanelsBackToReferences(LOGO_HEAD& head, const LogoRuleContext& context)
{
  if (!context.downgrade)
    return head.Reference < kReferences00330;
  if (head.Reference >= kReferences00320 && !(IsNutritionPanel(head.Usage) && IsPanelReference(head.Reference)))
    return false;
  PanelToReference(head);
  return true;
}

// From 00340: all, but the safe-handling logo only where the generation
// written has a place for it.
bool SafeHandlingWhereHeld(LOGO_HEAD& head, const LogoRuleContext& context)
{
  return !(context.downgrade && IsSafeHandling(head.Usage) && context.written < gen::k00340);
}

// From 00340, from the map: the references of the generation, and the
// safe-handling logo as from the areas. The editor gives that logo
// reference 0; in 00330, which has no place for it, it would stand beside
// the ordinary logo 0.
bool BelowMaxLogosSafeHandlingWhereHeld(LOGO_HEAD& head, const LogoRuleContext& context)
{
  return BelowMaxLogos(head, context) && SafeHandlingWhereHeld(head, context);
}

// ---- The editor's copies of the areas ----

bool OrdinaryBelowMaxLogos(LOGO_HEAD& head, EditorCounts&, const LogoRuleContext& context)
{
  return head.Reference < context.MaxLogos();
}

// 00002 to 00320: the ordinary logos and the panels, which get their usages
// from their references.
bool OrdinaryAndPanelReferences(LOGO_HEAD& head, EditorCounts&, const LogoRuleContext& context)
{
  if (head.Reference >= context.MaxLogos() && !IsPanelReference(head.Reference))
    return false;
  PanelUsagesFromReferences(head);
  return true;
}

// 00330 to P6400: usage 0 below the references of the generation; of each
// panel at most half the panel places, in array order; other usages pass.
bool WithinPanelPlaces(LOGO_HEAD& head, EditorCounts& counts, const LogoRuleContext& context)
{
  const int each = context.PanelPlaces() / 2;
  switch (head.Usage) {
  case 0:
    return head.Reference < context.MaxLogos();
  case kUsageLargeNutrition:
    return counts.large < each ? (++counts.large, true) : false;
  case kUsageSmallNutrition:
    return counts.small < each ? (++counts.small, true) : false;
  default:
    return true;
  }
}

struct GenerationRules {
  int first;
  int last;
  bool (*fromMap)(LOGO_HEAD&, const LogoRuleContext&);
  bool (*fromArea)(LOGO_HEAD&, const LogoRuleContext&);
  bool (*editor)(LOGO_HEAD&, EditorCounts&, const LogoRuleContext&); // null: the family's own
};

constexpr GenerationRules kRules[] = {
  {gen::k00001, gen::k00001Last, &NoNutritionPanels, &AsStoredWithinPlaces, &OrdinaryBelowMaxLogos},
  {gen::k00002, gen::k00320, &PanelsAtReferences10And11, &AsStoredWithinPlaces, &OrdinaryAndPanelReferences},
  {gen::k00330, gen::k00330, &BelowMaxLogos, &PanelsBackToReferences, &WithinPanelPlaces},
  {gen::k00340, gen::kP6400, &BelowMaxLogosSafeHandlingWhereHeld, &SafeHandlingWhereHeld, &WithinPanelPlaces},
  {gen::kP7000, gen::kP7700, &BelowMaxLogosSafeHandlingWhereHeld, &SafeHandlingWhereHeld, nullptr},
};

const GenerationRules* RulesOf(int generation)
{
  for (const GenerationRules& rules : kRules)
    if (generation >= rules.first && generation <= rules.last)
      return &rules;
  return nullptr;
}

} // namespace

bool BlockForm(LogoSource source, LOGO_HEAD& head, const LogoRuleContext& context)
{
  const GenerationRules* rules = RulesOf(context.generation);
  if (rules == nullptr)
    return false;
  return source == LogoSource::Map ? rules->fromMap(head, context) : rules->fromArea(head, context);
}

const void* BlockRulesOf(int generation)
{
  return RulesOf(generation);
}

bool OneLogoPerReference(int written)
{
  return written >= 0 && written <= gen::k00320;
}

bool EditorForm(LOGO_HEAD& head, EditorCounts& counts, const LogoRuleContext& context)
{
  const GenerationRules* rules = RulesOf(context.generation);
  return rules != nullptr && rules->editor != nullptr && rules->editor(head, counts, context);
}

} // namespace logo
