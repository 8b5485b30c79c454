// The row image of a PLU record in the database generations (P4000 on): what
// the Data column of a "PLU Data" row holds and what a host PLU message
// carries, so a row can go to a scale as it stands and a reply be stored as
// it arrives.
//
//   0    21   command header (zero in rows the PC writes)
//   21   41   search key (zero in rows the PC writes)
//   62   n    record area of the generation (68, 70, 75; PluLayouts.cpp)
//   62+n 214  nutrition panel, only when NutriPanel is not 0
//   then      every text of the generation's form with its NUL, then two
//             spare zero bytes
//
// Multi-byte numbers follow the row's byte order ('N' most significant byte
// first); a record of order 'N' also keeps its flag bytes 44 to 48 in the
// scale's bit order (FlagBytesToScale).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluItem.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace plu {

inline constexpr std::size_t kCommandHeaderSize = 21;
inline constexpr std::size_t kSearchKeySize = 41;
// Command header and search key: where a row's record starts.
inline constexpr std::size_t kCommandAreaSize = kCommandHeaderSize + kSearchKeySize;
inline constexpr std::size_t kPanelImageSize = 214;
// Zero bytes after the last text of a row.
inline constexpr std::size_t kSpareTextBytes = 2;

// Bytes of the record area of a generation; 0 for one without (block files).
TZ418CNV_EXPORT std::size_t RecordAreaSize(int generation);
// The record version a row or host command of the generation carries.
TZ418CNV_EXPORT WORD RecordVersionOf(int generation);
// The least row of a generation: command area, record and the ends of its
// texts. A longer row holds a panel or text characters.
TZ418CNV_EXPORT std::size_t LeastRowSize(int generation);

// The flag bytes 44 to 48 of a record area, from the little-endian form to
// the form of a scale of byte order 'N', and back. The scale keeps the
// nibbles of 44 and 45 the other way round, byte 46 rotated by one bit, the
// promotion type of byte 47 in its high nibble and the traceability bits of
// byte 48 also at its top. The two are not inverse in the bits no field
// uses: byte 47's bit 3 is written from the promotion type's bit 3 and its
// bit 4 read back from the scale's bit 4 (0xCD is written 0xDD).
TZ418CNV_EXPORT void FlagBytesToScale(std::span<BYTE> area, int generation);
TZ418CNV_EXPORT void FlagBytesFromScale(std::span<BYTE> area, int generation);

// The row image of a record as a row of generation in byte order. Texts end
// at their first NUL; the generation's form says how many there are.
TZ418CNV_EXPORT std::vector<BYTE> MakeRowImage(const CPLUItem& record, int generation, char order);
// The same into image, whose memory is used again from row to row.
TZ418CNV_EXPORT void MakeRowImage(const CPLUItem& record, int generation, char order, std::vector<BYTE>& image);

// Reads a row image of generation into record (a new record of its
// handler's generation: fields the row's generation lacks keep theirs).
// False, and the record as it was, when the image is shorter than its
// record area. A row no longer than LeastRowSize gives the record alone; a
// panel cut short leaves the panel and the texts as they were; a last text
// without its NUL ends with the image. A donor (a record going away) whose
// texts and panel are the row's gives them to record as they are.
TZ418CNV_EXPORT bool ReadRowImage(std::span<const BYTE> image, int generation, char order, CPLUItem& record,
                                  CPLUItem* donor = nullptr);

// What ReadRowImage reads into a new record of record's generation from
// MakeRowImage(written, generation, order), without the row, where the row
// gives written's values back as they are: every number of the record area
// fits its place, the scale's flag bytes turn back every bit a field reads,
// the texts hold no NUL, the panel comes back, and written has no fixed
// block. record, a record made to take its texts (CPLUItem::TakesExtras),
// then holds the texts the row carries (as many as its own generation
// takes) and the panel: written's own, taken as they are, where they are
// just those. False, and neither changed, otherwise.
TZ418CNV_EXPORT bool TakeRowAsWritten(CPLUItem& written, int generation, char order, CPLUItem& record);

// TakeRowAsWritten for the many records of a pass, with what depends on the
// generation and the order alone worked out once.
class TZ418CNV_EXPORT RowTake {
public:
  RowTake(int generation, char order);
  // Whether rows of the generation and order can give values back at all:
  // a record area, and flag bytes whose every bit a field reads turns back.
  bool Usable() const { return m_usable; }
  bool operator()(CPLUItem& written, CPLUItem& record);

private:
  // The texts and the panel of a row that carries one; false, record
  // unchanged, when the panel does not come back as written holds it.
  bool TakeWithPanel(CPLUItem& written, CPLUItem& record, std::span<const std::string_view> texts, bool asWritten);

  bool m_usable;            // the area is known and its flag bytes turn back
  bool m_panelSized;        // the panel's form is the panel image's size
  std::size_t m_rowTexts;
  reclayout::RecordComeBack m_values;
  reclayout::RecordComeBack m_panel;
  std::vector<std::string_view> m_texts; // kept from record to record
};

} // namespace plu
