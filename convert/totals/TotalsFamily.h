// The totals family: reads the sales totals a scale keeps (grand, operator,
// PLU, half-hourly, machine, group, system cash, department, discount and
// transaction-type totals of the X and X2 periods, the security report,
// traceability totals and completed pack runs) over the host link and writes
// them as a workbook, one sheet per kind and period; on request it then
// clears the scale's totals. It has no file storage of its own.
//
// CTOT_P5000 serves P5000, CTOT_P5200 P5200 to P7100, CTOT_P7200 P7200 to
// P7700; the records and columns follow the converter's generation (the
// layouts of TotalsLayouts.h, the sheets of TotalsSheets.h).
//
// A receive is whole or nothing: the workbook takes the place of the file at
// the path, and the totals are cleared, only when every kind was read to its
// end. A lost link, a reply shorter than its record or one that breaks its
// series (an index that goes back, a walk that never ends) fails the whole
// receive with its result; a scale that refuses a kind (a status) only ends
// that kind.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/Hostbase.h"
#include "convert/totals/TotalsLabels.h"
#include "convert/totals/TotalsSheets.h"
#include "convert/totals/TotalsValueFormat.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class CHComms;
namespace totals {
class TotalsWorkbook;
}

namespace totals {

// Results of a receive besides the link's own.
inline constexpr int kTotalsFileError = -103;   // the workbook could not take the path's place
inline constexpr int kTotalsCancelled = -105;
inline constexpr int kTotalsWorkbookError = -107; // the workbook could not be written
inline constexpr int kTotalsNoDriver = -108;
inline constexpr int kNoTotalsFound = -1125;
// Our own: a series that does not move on (an index that goes back) or that
// goes on past the rows one walk takes.
inline constexpr int kSeriesNotEnded = -1150;

// Rows one walk (PLU, traceability) takes at most by default: far more than
// a scale keeps, so meeting it means a scale that never ends its series.
inline constexpr long kDefaultSeriesCap = 1000000;

// The destination id of every request of the family.
inline constexpr BYTE kTotalsDestination = 254;

// A result that means the link itself failed (no valid reply, a quit, a
// critical failure): nothing more can be read.
TZ418CNV_EXPORT bool IsLinkFailure(int result);

} // namespace totals

class TZ418CNV_EXPORT CTOT_P5000 : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTOT_P5000)

public:
  CTOT_P5000();
  ~CTOT_P5000() override;

  int Generation() const override;

  // The periods to read (0 X then X2, 1 X, 2 X2, any other none) and whether
  // to clear them after a complete read.
  void SetTotalsSelection(int period, bool clearAfterRead) override;
  int GetPeriodSelection() const { return m_periodSelection; }
  bool GetClearAfterRead() const { return m_clearAfterRead; }
  void SetSeriesCap(long rows) { m_seriesCap = rows; }

  // The whole receive into a workbook at path: 0 done; kNoTotalsFound when no
  // row was read; the first failure that broke the read (a link result,
  // kHostShortReply, kSeriesNotEnded); kTotalsCancelled (-105) or -104 for a
  // request that cannot be carried; kTotalsWorkbookError after telling the
  // user; kTotalsFileError. Anything but 0 leaves the path as it was and the
  // scale's totals uncleared.
  int OnHostReceiveAll(CHComms* comms, const char* path) override;

  // The read: formatting, name tables, the periods chosen, then the security
  // report, traceability and pack runs. The formatting read's failure, else 0.
  int GetAllTotals();
  void GetAllTotals(BYTE period);
  // Configuration bytes and the symbols and decimals they give; 0, or the
  // first failure.
  int GetFormattingInfo();
  int GetConfigByte(BYTE group, BYTE item, BYTE& value);
  void GetPaymentKeyDesc();
  void GetGroupNames();
  void GetDepartmentNames();
  void GetDiscountNames();
  void GetPackRunDataNames();
  void GetGrand(BYTE period);
  void GetOperator(BYTE period);
  void GetPLU(BYTE period);
  void GetHourly(BYTE period);
  void GetMachine(BYTE period);
  void GetGroup(BYTE period);
  void GetSystemCash(BYTE period);
  void GetDepartment(BYTE period);
  void GetDiscount(BYTE period);
  void GetHand(BYTE period);
  void GetSecurity();
  void GetTraceability();
  void GetPackRun();
  // "ALL TOTALS", then (except on HN scales) "SYSTEM CASH TOTALS", cleared by
  // the period selection or for one period. Failures are recorded, not returned.
  void ClearTotals();
  void ClearTotals(int period);

  // The request in the send buffer, to destination 254 with no prefix; the
  // result, recorded under key 0.
  int SendCommandGetData();
  // Builds the request (header and data) and sends it.
  int SendRequest(WORD cvn, WORD command, BYTE action, std::span<const BYTE> data);
  // Progress after a row or name: posts, lets events run, throws CCancelException on cancel.
  void UpdateUI();

  // The request sizes and record versions of the converter's generation.
  int GetPLUSendSize() const;
  int GetPLUDataSize() const;
  WORD GetPLUTotalsCVN() const;
  WORD GetTraceabilityCVN() const;

  // What a receive found out and writes with.
  const totals::TotalsLabels& Labels() const { return m_labels; }
  totals::TotalsLabels& Labels() { return m_labels; }
  // The user's number and currency styles are read when first asked: a
  // conversion makes a totals object for every generation it passes.
  const totals::ValueFormat& Format() const { return HeldFormat(); }
  totals::ValueFormat& Format() { return HeldFormat(); }
  BYTE GetWeightUnit() const { return m_weightUnit; }
  // The payment-key columns of a sheet: the converter's limit, at most the record's places.
  std::size_t PaymentKeyColumns() const;
  totals::SheetContext Context() const;

  // The data of the last reply (after its header) and its byte order.
  std::span<const BYTE> ReplyData();
  char ReplyOrder() const;

  // A failure that breaks the whole read; the first one is kept.
  void NoteReadFailure(int result);
  int GetReadFailure() const { return m_readFailure; }
  // Whether the read goes on (nothing broke it).
  bool Reading() const { return m_readFailure == 0; }
  long SeriesCap() const { return m_seriesCap; }

  // The workbook of the receive running (rows are written by the readers).
  template <class Row>
  void OpenSheet(const totals::SheetDef<Row>& sheet, BYTE period)
  {
    OpenSheetWith(totals::SheetNameOf(sheet.x, sheet.x2, period), totals::SheetTitles(sheet, Context()));
  }
  template <class Row>
  void AddRow(const totals::SheetDef<Row>& sheet, const Row& row)
  {
    AddRowWith(totals::SheetCells(sheet, Context(), row));
  }
  void CommitSheet();

protected:
  void OpenSheetWith(const std::string& name, const std::vector<totals::ColumnTitle>& columns);
  void AddRowWith(const std::vector<std::string>& cells);
  // The formatting step: the writer formats each sheet's titles as it
  // writes, so this only reports progress per sheet and checks for cancel.
  void FormatExcelBook();

private:
  int m_periodSelection = 0;
  bool m_clearAfterRead = false;
  BYTE m_weightUnit = 0;
  totals::TotalsLabels m_labels;
  mutable std::optional<totals::ValueFormat> m_format;
  totals::ValueFormat& HeldFormat() const;
  totals::TotalsWorkbook* m_workbook = nullptr;
  WORD m_progress = 0;
  int m_readFailure = 0;
  long m_seriesCap = totals::kDefaultSeriesCap;
};

// The classes of the later generations only name their generation.
class TZ418CNV_EXPORT CTOT_P5200 : public CTOT_P5000 {
  TZ_DECLARE_DYNCREATE(CTOT_P5200)

public:
  CTOT_P5200();
  ~CTOT_P5200() override;
  int Generation() const override;
};

class TZ418CNV_EXPORT CTOT_P7200 : public CTOT_P5200 {
  TZ_DECLARE_DYNCREATE(CTOT_P7200)

public:
  CTOT_P7200();
  ~CTOT_P7200() override;
  int Generation() const override;
};
