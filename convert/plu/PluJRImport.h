// PLU files of the two older scale lines, JR8845 and JR5573, read into records
// of the block generations. In these files a record's text blocks ('0') come
// before its record block ('8'): the handler collects them as the pending text
// and hands it to the record importer with the record block.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluItem.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace plu {

// What a text block adds to the pending text: a JR8845 block from its first
// character, a JR5573 block from its seventh. A NUL ends a block's text.
TZ418CNV_EXPORT void AppendJR8845Text(const BYTE* data, std::size_t length, std::string& pending);
TZ418CNV_EXPORT void AppendJR5573Text(const BYTE* data, std::size_t length, std::string& pending);

// Fills item, a new record of its generation (item.Generation(), 00001 to
// 00400), from a record block of length bytes and the pending text. False,
// and item as it was, when the block is shorter than the fields the import
// reads, or when the generation is not one of 00001 to 00400.
TZ418CNV_EXPORT bool ImportJR8845Record(const BYTE* data, std::size_t length, UINT blockVersion,
                                        const std::string& pendingText, CPLUItem& item);
TZ418CNV_EXPORT bool ImportJR5573Record(const BYTE* data, std::size_t length, const std::string& pendingText,
                                        CPLUItem& item);

// ---- The mappings the imports are made of ----------------------------------

// Bits of a JR8845 record's flag word.
inline constexpr WORD kJRNonZeroTotal = 0x0002;
inline constexpr WORD kJRBarcodeEnabled = 0x0008;
inline constexpr WORD kJRDivisor18 = 0x0010;
inline constexpr WORD kJRPriceBase = 0x0040;
inline constexpr WORD kJRWeighed = 0x0080;
inline constexpr WORD kJRPromotionOn = 0x0100;
inline constexpr WORD kJRNutriPresent = 0x0400;
inline constexpr WORD kJRPromoMsgConditional = 0x0800;
inline constexpr WORD kJRCarcass = 0x1000;

// 0 weighed, else 2 with the price base, else 1.
TZ418CNV_EXPORT BYTE JR8845StatusToVeldra(WORD flags);
// One flag bit each, as 0 or 1.
TZ418CNV_EXPORT BYTE JR8845BarcodeEnableToVeldra(WORD flags);
TZ418CNV_EXPORT BYTE JR8845PriceBaseToVeldra(WORD flags);
TZ418CNV_EXPORT BYTE JR8845CarcassToVeldra(WORD flags);
TZ418CNV_EXPORT BYTE JR8845NonZeroTotalToVeldra(WORD flags);
TZ418CNV_EXPORT BYTE JR8845NutriPresentToVeldra(WORD flags);
TZ418CNV_EXPORT BYTE JR8845PromoMsgCondToVeldra(WORD flags);

// The promotion type of a promotion selector; 0 unless the promotion is on.
// The form follows the generation: 00001 knows selector 0 only, 00002 to
// 00310 selectors 0 and 5, 00320 on the selectors 0 to 5.
TZ418CNV_EXPORT BYTE JR8845PromoToVeldra(BYTE selector, WORD flags, int generation);
// Date codes 0 to 3 give the date types 1, 2, 3 and 0; any other code has no
// date type and gives 0 (no date).
TZ418CNV_EXPORT BYTE JR8845DateTypeToVeldra(BYTE code);
// Tenths to whole units, rounded half up.
TZ418CNV_EXPORT WORD JR8845DateOffsetToVeldra(DWORD tenths);
// A promotion trigger: for a weighed item the weight over 18 (divisor flag)
// or 4, else the quantity. From 00320 on (the form with a promotion type) a
// type 4 promotion takes the quantity for weighed items too.
TZ418CNV_EXPORT DWORD JR8845TripValueToVeldra(WORD flags, DWORD weight, DWORD quantity);
TZ418CNV_EXPORT DWORD JR8845TripValueToVeldra(WORD flags, DWORD weight, DWORD quantity, BYTE promotionType);
// The net weight: 0 for a weighed item, a weight of 0 or a selector other
// than 0; else the weight over 18 (divisor flag) or 4.
TZ418CNV_EXPORT WORD JR8845WeightBreak2ToVeldraNet(WORD flags, DWORD weight, DWORD selector);
// The barcode number of an article text (at most 13 characters) through the
// older models' barcode template of barcodeFormat. The 00001 form (first7Test)
// gives 0 when the first seven characters of the result read as a non-zero
// number.
TZ418CNV_EXPORT ULONGLONG JR8845ArticleNumberToVeldra(std::string_view article, BYTE barcodeFormat,
                                                      bool first7Test);
// The status digit when it is below 3, else 0.
TZ418CNV_EXPORT BYTE JR5573StatusToVeldra(BYTE digit);

// ---- Texts -----------------------------------------------------------------

// Control characters of the older lines' texts.
inline constexpr char kJRBel = 7;  // the nutrition part follows
inline constexpr char kJRSO = 14;  // ends a text
inline constexpr char kJRSI = 15;  // brackets the short text
inline constexpr char kJRDle = 16;
inline constexpr char kJREsc = 27; // the character after it is a printer command

// The longest pending text the JR8845 conversion looks at.
inline constexpr std::size_t kJRTextLimit = 1500;
// Characters of a JR8845 nutrition part.
inline constexpr std::size_t kJRNutriPartSize = 102;

// 00001: the pending text's first 1500 characters, without SI, up to the
// first SO: the record's text 0.
TZ418CNV_EXPORT std::string JR8845ConvertSpecialTextChars(std::string_view pending);
// 00002 on: texts 0 to 3 from the pending text (short text, long text and
// two further texts); returns the nutrition part (after the first BEL).
TZ418CNV_EXPORT std::string JR8845ConvertSpecialTextChars(std::string_view pending,
                                                          std::array<std::string, 4>& texts);
// Every character of 0x80 and above and every DLE becomes a space.
TZ418CNV_EXPORT std::string ReplaceBadJRChars(std::string_view text);
// The displayable characters (0x20 to 0x7F); an ESC drops itself and the
// character after it.
TZ418CNV_EXPORT std::string AsciiStringToDisplay(std::string_view text);
// Without SI characters.
TZ418CNV_EXPORT std::string StripTextViewers(std::string_view text);
// Every BEL of the first length characters becomes a NUL.
TZ418CNV_EXPORT void RemoveNutriChars(char* buffer, std::size_t length);
// The nutrition block from a nutrition part. A part shorter than its 102
// characters gives what it holds: a text field keeps its characters present,
// a number or digit field that is not whole stays 0.
TZ418CNV_EXPORT void LoadJR8845NutriToVeldra(std::string_view part, NUTRI_DETAILS& nutri);

} // namespace plu
