// What the readers and writers of the system-data sections (system,
// traceability, nutrient, e-mail alert) work with: the document family's
// reader or writer, the converter's limits and conversion action, the
// generation whose form is read or written, and the framework's message
// pump, progress step and cancel poll. Every list is read by one section
// loop (Loop); every writer steps after each entry it writes (Written).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/layout/RecordLayout.h"

#include <functional>
#include <span>
#include <string>

class CHostbase;
class CXmlReader;
class CXmlWriter;

namespace sysxml {

class TZ418CNV_EXPORT CSystemXmlContext {
public:
  // form: the generation whose form is read or written (a writer saving for
  // the generation before gives that one). The limits are the family's
  // converter's as they are now (those of its generation when it has none).
  CSystemXmlContext(CHostbase& family, int form);
  CSystemXmlContext(const CSystemXmlContext&) = delete;
  CSystemXmlContext& operator=(const CSystemXmlContext&) = delete;

  CXmlReader& Reader();
  CXmlWriter& Writer();
  CHostbase& Family() { return m_family; }
  const EDIT_LIMITS& Limits() const { return m_limits; }
  int Action() const { return m_action; }
  // Conversion actions 6, 9, 10 and 11 write for the LK series.
  bool WritesLKSeries() const;
  int Form() const { return m_form; }
  // The generation the object holds.
  int ObjectGeneration() const;

  // After each entry or record written: the framework's message pump,
  // progress step and cancel poll (a cancel throws).
  void Written();
  // Moves the reader one node on (none: CXmlException -7), then the pump,
  // progress step and cancel poll.
  void Next();

  // The reader stands on a list's start element: moves on node by node and
  // calls each with the name of every element node until the list's end
  // node, where it stops (the caller's own step moves past it). A handler
  // that reads a nested list leaves the reader on that list's end node.
  void Loop(const std::function<void(const std::string& name)>& each);

  // The limits by name for the layout codecs (see the k*Limit names).
  const reclayout::Limits& Named() const { return m_named; }
  // The step the layout codecs take between nodes.
  const std::function<void()>& Step() const { return m_step; }

  // The converter's limits the sections name.
  BYTE HighestLabelFormat() const;        // L
  BYTE HighestBarcodeFormat() const;      // B, also the number of barcode formats
  BYTE BarcodeTypes() const;              // T
  BYTE HighestScrollMessage() const;      // S
  BYTE HighestSalesMessage() const;
  BYTE HighestAddLabelSalesMessage() const; // A
  BYTE HighestDepartment() const;         // D
  BYTE HighestTaxRate() const;
  BYTE HighestStoredTare() const;
  BYTE Machines() const;                  // M
  BYTE Operators() const;                 // O
  BYTE Discounts() const;
  BYTE PaymentKeys() const;               // P
  BYTE TraceabilitySchemes() const;       // C
  WORD HighestPanelNumber() const;
  BYTE LogoCount() const;                 // G: the three logo counts together
  // Switches.
  bool BatchPromotions() const;
  bool AccountFiles() const;
  bool PackRunStore() const;
  bool PackRunDataNames() const;
  bool InfoLabels() const;
  bool Vouchers() const;
  bool TotalsBatches() const;
  bool PluDataPrint() const;
  bool MixAndMatch() const;
  bool EmailAlerts() const;
  bool NutrientDefinitions() const;

private:
  CHostbase& m_family;
  EDIT_LIMITS m_limits;
  int m_action;
  int m_form;
  reclayout::Limits m_named;
  std::function<void()> m_step;
};

// A sell-by date of the add label and the pack-run levels: its offset in
// days (hours for kind 3) and its kind.
struct SellByDate {
  WORD offset;
  BYTE kind;
};
// Dates, then for each date i a Date with Ref i, Type the kind and Offset.
TZ418CNV_EXPORT void WriteSellByDates(CSystemXmlContext& context, std::span<const SellByDate> dates);
// The reader stands on Dates: each Date's Ref (default 0, bounded by the
// dates given) selects the date; Type is bounded 0..maxKind (default 0) and
// Offset 0..GetMaxDateOffset(the kind just read) (default 0).
TZ418CNV_EXPORT void LoadSellByDates(CSystemXmlContext& context, std::span<SellByDate> dates, BYTE maxKind);

// Names of the limits Named() knows (the layout tables name them).
inline constexpr const char* kLabelFormatLimit = "highest label format";
inline constexpr const char* kBarcodeFormatLimit = "highest barcode format";

} // namespace sysxml
