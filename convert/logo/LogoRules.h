// Which logos a generation writes into a block file and hands to the logo
// editor, and in what form: a table of named rules keyed by the generation
// the family holds (LogoRules.cpp). A rule sees the head of one logo (a copy:
// what the family holds never changes), may change its reference and usage
// to the form written, and says whether the logo goes.
//
// The nutrition-panel logos live at references 10 and 11 with usage 0 up to
// 00320 and by their usages 4 and 8 from 00330; the safe-handling logo
// (usage 16) from 00340. A downgrade keeps what the generation written can
// hold.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/logo/LogoArea.h"


namespace logo {

struct LogoRuleContext {
  int generation = -1; // the generation the family holds
  int written = -1;    // the generation written (one below while downgrading)
  bool downgrade = false;
  const EDIT_LIMITS* limits = nullptr; // the converter's; none: every limit 0

  int MaxLogos() const { return limits != nullptr ? limits->maxLogos : 0; }
  int PanelPlaces() const { return limits != nullptr ? limits->logoLimit1 : 0; }
};

// Where a writer takes its logos from: the logo map, or the area array.
enum class LogoSource { Map, Area };

// The block-file form of a logo from source; false when it is not written.
TZ418CNV_EXPORT bool BlockForm(LogoSource source, LOGO_HEAD& head, const LogoRuleContext& context);
// Whether the generation written holds its logos by reference alone (up to
// 00320, panels included): a writer then writes one logo per reference, the
// first, as moving panels to 10 and 11 could give a second.
TZ418CNV_EXPORT bool OneLogoPerReference(int written);
// The block writers' rules of a generation, the same row for the generations
// of the same rules; null for a generation without them.
TZ418CNV_EXPORT const void* BlockRulesOf(int generation);

// Logos of each nutrition-panel usage already given to the editor.
struct EditorCounts {
  int large = 0;
  int small = 0;
};
// The editor's form of an area's logo (its bitmap checked by the caller);
// false when the generation does not give it. Generations from P7000 hold
// their editor logos by LogoAllowed and have no rule here: false.
TZ418CNV_EXPORT bool EditorForm(LOGO_HEAD& head, EditorCounts& counts, const LogoRuleContext& context);

} // namespace logo
