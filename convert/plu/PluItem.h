// One PLU record as a bucket holds it: the values of its generation, its
// texts, the fixed nutrition block and the flexible nutrition panel, and the
// editor's modified flag. The family handler (CPLU_00001 and later) makes,
// reads and writes these; the product editor's bucket holds them in the
// editor generation. A record is plain data, so a bucket of many thousands
// stays small: the codec and link state live once, in the handler.
//
// Texts and nutrition are read and written whole through the accessors: a
// record keeps its texts at their real length and its nutrition only where
// it differs from the initial values (most records have no fixed block and a
// panel of a few nutrients, or none).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluPackedExtras.h"
#include "convert/plu/PluRecordPool.h"
#include "convert/plu/PluValues.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TZ418CNV_EXPORT CPLUItem {
public:
  // A new record of generation: its initial values and its number of texts
  // (all empty); with a number, PLUNumber is it and BarcodeNumber the number
  // without its department.
  explicit CPLUItem(int generation);
  CPLUItem(int generation, ULONGLONG pluNumber);
  // A record of generation with its initial values and no texts yet: one
  // that takes its texts and nutrition from another next (TakeExtras,
  // AssignContent), so that no blank texts are made only to be dropped.
  struct TakesExtras {};
  CPLUItem(int generation, TakesExtras);

  // Records come from the record pool: a file's many thousands of them at
  // once.
  static void* operator new(std::size_t bytes) { return plu::PoolAllocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { plu::PoolFree(p, bytes); }

  int Generation() const { return m_generation; }
  // What a new record of generation holds, as a text: two generations of
  // the same text make records alike. Part of the form of a pass.
  static std::string NewRecordForm(int generation);
  // The record, handed on as it stands by a pass, becomes one of generation,
  // whose new records are as its own generation's (NewRecordForm).
  void HandOnTo(int generation) { m_generation = generation; }

  int IsModified() const { return m_modified; }
  void SetModified(int modified) { m_modified = modified; }
  // The low 32 bits of the PLU number, and its department.
  long GetPLUNumber() const { return static_cast<long>(static_cast<DWORD>(values.PLUNumber)); }
  BYTE GetDeptNumber() const { return plu::DepartmentOf(values.PLUNumber); }
  // The short text when there is one, else the long text (generation 00001:
  // its only text).
  std::string GetDisplayString() const;
  // Empties text 0.
  void InitVeldraText();

  // Texts: a new record has its generation's number of texts, all empty.
  std::size_t TextCount() const;
  // The text of index, empty beyond the record's texts. The view lasts until
  // the record's texts change. The getters return const values so that an
  // assignment to what they return, which would change nothing, does not
  // compile.
  const std::string_view Text(std::size_t index) const;
  // Throws std::out_of_range beyond the record's texts.
  void SetText(std::size_t index, std::string_view text);
  void AppendText(std::size_t index, std::string_view piece);
  // Keeps the first count texts; new ones are empty.
  void SetTextCount(std::size_t count);
  // All texts at once (the count becomes texts.size()).
  std::vector<std::string> Texts() const;
  void SetTexts(const std::vector<std::string>& texts);
  // The same from views (which may point into this record's own texts),
  // packed once: a record built from many pieces.
  void SetTextViews(std::span<const std::string_view> texts);
  // Every text as a view, in order (into is replaced); the views last until
  // the record's texts change.
  void ViewTexts(std::vector<std::string_view>& into) const;
  // Whether every text is printable ASCII of at most longest bytes (true
  // without texts), without a look at their bytes.
  bool TextsPrintableWithin(std::size_t longest) const { return m_extras.TextsPrintableWithin(longest); }

  // The fixed nutrition block: all zero until set.
  const NUTRI_DETAILS Nutri() const;
  void SetNutri(const NUTRI_DETAILS& nutri);
  // The flexible panel: the panel's initial values until set.
  const FLEX_NUTRI_DETAILS Panel() const;
  void SetPanel(const FLEX_NUTRI_DETAILS& panel);
  // The panel and every text at once, packed once (the views may point into
  // this record's own texts): a record read whole.
  void SetPanelAndTexts(const FLEX_NUTRI_DETAILS& panel, std::span<const std::string_view> texts);
  // Whether the record keeps a fixed block or a panel of its own, i.e. one
  // that differs from the initial values.
  bool HoldsNutri() const;
  bool HoldsPanel() const;

  // Everything but the generation and the modified flag: values, texts and
  // nutrition as they are, for the steps to a generation to work on.
  void AssignContent(const CPLUItem& from);
  // Takes from's texts and nutrition as they are, without packing them again;
  // from is left with none. For a record built from one that is going away.
  void TakeExtras(CPLUItem& from);
  // TakeExtras when from holds exactly these texts and this panel (null:
  // none) and no fixed block, which SetPanelAndTexts or SetTextViews would
  // otherwise pack again; false, and nothing changed, when it does not.
  // held: from's panel, where the caller has it already.
  bool TakeExtrasHolding(CPLUItem& from, std::span<const std::string_view> texts, const FLEX_NUTRI_DETAILS* panel,
                         const FLEX_NUTRI_DETAILS* held = nullptr);

  // The bytes the record holds besides its own object.
  std::size_t HeldBytes() const;
  // Asks for the record's texts and nutrition ahead of a look at them (the
  // record itself at hand).
  void PrefetchExtras() const { m_extras.Prefetch(); }

  PLU_VALUES values{};

private:
  plu::PackedExtras m_extras;
  int m_generation;
  int m_modified = 0;
};

// A PLU bucket: records by their 64-bit PLU number. The bucket owns them;
// its nodes come from the record pool as the records do.
using PLUBucket =
  std::unordered_map<ULONGLONG, std::unique_ptr<CPLUItem>, std::hash<ULONGLONG>, std::equal_to<ULONGLONG>,
                     plu::PoolAllocator<std::pair<const ULONGLONG, std::unique_ptr<CPLUItem>>>>;

// The numbers of the records a bucket holds, ascending: the order every
// writer follows, so the same records give the same bytes.
TZ418CNV_EXPORT std::vector<ULONGLONG> SortedPLUNumbers(const PLUBucket& bucket);
