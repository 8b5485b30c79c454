// The variable part of a PLU record in one allocation: its texts at their
// real length, the fixed nutrition block when it is not all zero, and the
// flexible panel when it differs from the panel's initial values (its head,
// then only the nutrients that differ). A record with no texts and no
// nutrition holds nothing. Every change packs the whole part again: records
// change rarely, and are read and held in their hundred thousands.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluValues.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plu {

class TZ418CNV_EXPORT PackedExtras {
public:
  PackedExtras() = default;
  PackedExtras(const PackedExtras& other);
  PackedExtras& operator=(const PackedExtras& other);
  PackedExtras(PackedExtras&&) noexcept = default;
  PackedExtras& operator=(PackedExtras&&) noexcept = default;

  std::size_t TextCount() const;
  // Empty beyond the texts.
  std::string_view Text(std::size_t index) const;
  // Throws std::out_of_range beyond the texts.
  void SetText(std::size_t index, std::string_view text);
  void AppendText(std::size_t index, std::string_view piece);
  void SetTextCount(std::size_t count);
  void SetTexts(const std::vector<std::string>& texts);
  // All texts at once, packed once: a record built from many pieces.
  void SetTextViews(std::span<const std::string_view> texts);
  // Every text as a view, in order (into is replaced); the views last until
  // the texts change.
  void ViewTexts(std::vector<std::string_view>& into) const;
  // Whether every text is printable ASCII (reclayout::PrintableAscii) of at
  // most longest bytes; true without texts.
  bool TextsPrintableWithin(std::size_t longest) const;

  bool HoldsNutri() const;
  NUTRI_DETAILS Nutri() const;
  void SetNutri(const NUTRI_DETAILS& nutri);

  bool HoldsPanel() const;
  FLEX_NUTRI_DETAILS Panel() const;
  void SetPanel(const FLEX_NUTRI_DETAILS& panel);
  // The panel and every text (views that may point into these texts) packed
  // at once: a record read whole.
  void SetPanelAndTexts(const FLEX_NUTRI_DETAILS& panel, std::span<const std::string_view> texts);

  // Whether these are exactly the texts and the panel (null: none) that
  // setting them on a record without nutrition gives, so that such a record
  // may take these as they are instead of packing them again. held: the
  // panel these hold, where the caller has unpacked it already (null: it is
  // unpacked here when needed).
  bool HoldsJust(std::span<const std::string_view> texts, const FLEX_NUTRI_DETAILS* panel,
                 const FLEX_NUTRI_DETAILS* held = nullptr) const;

  // The size of the allocation, 0 when there is none.
  std::size_t Bytes() const;
  // Asks for the allocation's first bytes ahead of a look at them.
  void Prefetch() const
  {
    if (m_data)
      __builtin_prefetch(m_data.get());
  }

private:
  struct Parts;
  // Without texts: the nutrition alone, the texts' views left empty.
  Parts Unpack(bool withTexts = true) const;
  // The texts' views from the header on; returns where the texts end.
  const BYTE* ReadTexts(std::vector<std::string_view>& into) const;
  const BYTE* SkipTexts() const;
  static void PutPanel(Parts& parts, const FLEX_NUTRI_DETAILS& panel);
  void Pack(const Parts& parts);
  void Pack(std::span<const std::string_view> texts, const Parts& parts);

  // The allocation, from the record pool; its size is what Bytes() gives.
  struct Release {
    void operator()(BYTE* data) const noexcept;
  };
  using Data = std::unique_ptr<BYTE[], Release>;
  static Data Allocate(std::size_t bytes);

  Data m_data;
};

// The panel a record has until one is set.
TZ418CNV_EXPORT const FLEX_NUTRI_DETAILS& InitialPanel();

} // namespace plu
