// The routing tables of the converter chain (see ConvRoutes.h).
#include "convert/framework/ConvRoutes.h"

namespace {

using K = QSeriesBlockKind;
using S = FamilySlot;

// Q-series blocks are routed up to P4100; from P5000 on a converter routes
// only the older models' blocks, in every generation.
constexpr int kLastQSeries = kConvP4100;
// Upper end of the rows that stay open to the newest generation. Covers compares positions with
// it, so a class added to the chain after P7700 finds none of these rows until this constant moves
// with it.
constexpr int kLast = kConvP7700;
// The scale types of a row are a bit mask, so one row can serve several types. The ' ' and 'x'
// rows use this one to take the block from either kind of scale.
constexpr int kQHN = kScaleQ | kScaleHN;

// FindBlockRoute takes the first row that fits, so two rows with the same letter must differ in
// scale type or in position range. Block 'a' of a Q-series file is CarcassSlaughterRef up to 00004
// and SlaughterRef from 00005 on. Letters are case-sensitive: 'B' goes to Formats, 'b' to System.
constexpr ConvBlockRoute kBlockRoutes[] = {
  {'0', kScaleQ, S::PLU, K::PLUText, kConv00001, kLastQSeries, false},
  {'8', kScaleQ, S::PLU, K::PLURecord, kConv00001, kLastQSeries, false},
  {'B', kScaleQ, S::Formats, K::Formats, kConv00001, kLastQSeries, false},
  {'P', kScaleQ, S::Logos, K::LogoHeader, kConv00001, kLastQSeries, false},
  {'Q', kScaleQ, S::Logos, K::LogoBitmap, kConv00001, kLastQSeries, false},
  {'1', kScaleQ, S::System, K::SalesMessages, kConv00002, kLastQSeries, false},
  {'3', kScaleQ, S::System, K::Signon, kConv00002, kLastQSeries, false},
  {'4', kScaleQ, S::System, K::Signoff, kConv00002, kLastQSeries, false},
  {'5', kScaleQ, S::System, K::StoreName, kConv00002, kLastQSeries, false},
  {'6', kScaleQ, S::System, K::AddLabel, kConv00002, kLastQSeries, false},
  {'7', kScaleQ, S::System, K::ScrollMessages, kConv00002, kLastQSeries, false},
  {'<', kScaleQ, S::System, K::StoredTare, kConv00002, kLastQSeries, false},
  {'=', kScaleQ, S::System, K::TaxRates, kConv00002, kLastQSeries, false},
  {'@', kScaleQ, S::System, K::DepartmentNames, kConv00002, kLastQSeries, false},
  {'A', kScaleQ, S::System, K::BarcodeFormats, kConv00002, kLastQSeries, false},
  {'C', kScaleQ, S::System, K::EuroData, kConv00002, kLastQSeries, false},
  {'I', kScaleQ, S::System, K::Assignments, kConv00002, kLastQSeries, false},
  {'`', kScaleQ, S::System, K::CarcassOrigin, kConv00002, kLastQSeries, false},
  {'a', kScaleQ, S::System, K::CarcassSlaughterRef, kConv00002, kConv00004, false},
  {'a', kScaleQ, S::System, K::SlaughterRef, kConv00005, kLastQSeries, false},
  {'b', kScaleQ, S::System, K::CarcassCuttingRef, kConv00002, kConv00004, false},
  {'b', kScaleQ, S::System, K::CuttingRef, kConv00005, kLastQSeries, false},
  {'c', kScaleQ, S::System, K::CarcassFormat, kConv00002, kLastQSeries, false},
  {'d', kScaleQ, S::System, K::CarcassBarcode, kConv00002, kLastQSeries, false},
  {'G', kScaleQ, S::Machine, K::MachineParameters, kConv00002, kLastQSeries, false},
  {'H', kScaleQ, S::Machine, K::CustomMenus, kConv00002, kLastQSeries, false},
  {'N', kScaleQ, S::Machine, K::DedicatedKeys, kConv00002, kLastQSeries, false},
  {'Y', kScaleQ, S::Machine, K::OperKbdTBL, kConv00002, kLastQSeries, false},
  {'D', kScaleQ, S::System, K::GroupNames, kConv00003, kLastQSeries, false},
  {'O', kScaleQ, S::System, K::SecurityLevels, kConv00003, kLastQSeries, false},
  {'R', kScaleQ, S::Wizard, K::WizardData, kConv00003, kLastQSeries, false},
  {'T', kScaleQ, S::System, K::PaymentKeys, kConv00003, kLastQSeries, false},
  {'U', kScaleQ, S::System, K::AccountRecord, kConv00003, kLastQSeries, false},
  {'Z', kScaleQ, S::System, K::TotalsReportConfig, kConv00003, kLastQSeries, false},
  {'e', kScaleQ, S::System, K::OperDetails, kConv00003, kLastQSeries, false},
  {'f', kScaleQ, S::System, K::OperTraining, kConv00003, kLastQSeries, false},
  {'g', kScaleQ, S::System, K::Discount, kConv00003, kLastQSeries, false},
  {'i', kScaleQ, S::System, K::AccountEntry, kConv00003, kLastQSeries, false},
  {'S', kScaleQ, S::System, K::BatchPromoTable, kConv00004, kLastQSeries, false},
  {'V', kScaleQ, S::System, K::CarcassDataName, kConv00005, kLastQSeries, false},
  {'j', kScaleQ, S::System, K::CarcassSetup, kConv00005, kLastQSeries, false},
  {'p', kScaleQ, S::System, K::CarcassOnlineRecord, kConv00005, kLastQSeries, false},
  {'q', kScaleQ, S::System, K::SystemParameters, kConv00005, kLastQSeries, false},
  {'W', kScaleQ, S::System, K::CarcassAI, kConv00006, kLastQSeries, false},
  {'F', kScaleQ, S::System, K::CarcassSetup, kConv00300, kLastQSeries, false},
  {'r', kScaleQ, S::System, K::CarcassCategory, kConv00310, kLastQSeries, false},
  {'s', kScaleQ, S::System, K::CarcassBreed, kConv00310, kLastQSeries, false},
  {'t', kScaleQ, S::System, K::CarcassType, kConv00310, kLastQSeries, false},
  {'u', kScaleQ, S::System, K::CarcassLimits, kConv00310, kLastQSeries, false},
  {'v', kScaleQ, S::System, K::CarcassSpecies, kConv00340, kLastQSeries, false},
  {' ', kQHN, S::System, K::NutriTable, kConv00400, kLastQSeries, false},
  {'x', kQHN, S::System, K::SecurityLog, kConvP4000, kLastQSeries, true},
  // The older models' files, in every generation.
  {'0', kScaleJR5573, S::PLU, K::JR5573PLUText, kConv00001, kLast, false},
  {'8', kScaleJR5573, S::PLU, K::JR5573PLURecord, kConv00001, kLast, false},
  {'0', kScaleJR8845, S::PLU, K::JR8845PLUText, kConv00001, kLast, false},
  {'8', kScaleJR8845, S::PLU, K::JR8845PLURecord, kConv00001, kLast, false},
  {'9', kScaleJR8845, S::Formats, K::JR8845FormatMessages, kConv00001, kLast, false},
  {':', kScaleJR8845, S::Formats, K::JR8845FormatFields, kConv00001, kLast, false},
};

using A = ConvSaveAction;
using E = ConvSaveEntry;
// Lies outside the 0 to 255 that the kDataKind bits can form, so a row without flags cannot be
// mistaken for one that selects some data kinds or none.
constexpr int kNoFlags = -1;
// Only fills the last column of a save row. Each row that names it has false in the column before;
// the two rows with true there, 'C' and 'E' from P7000 on, name a real limit field. Change both
// columns together.
constexpr EditLimitField kNoGate = EditLimitField::versionIndex;

// By letter and generation range; letters or positions not listed save nothing (0).
constexpr ConvSaveRoute kSaveRoutes[] = {
  {'A', kConv00001, kConv00002, A::Message, S::Count, E::Whole, kNoFlags, false, kNoGate},
  {'A', kConv00003, kLast, A::Family, S::Wizard, E::Whole, kNoFlags, false, kNoGate},
  {'B', kConv00001, kConv00006, A::Message, S::Count, E::Whole, kNoFlags, false, kNoGate},
  {'B', kConv00300, kLast, A::Family, S::System, E::JustCarcass, kNoFlags, false, kNoGate},
  {'C', kConv00400, kConvP6400, A::Family, S::System, E::JustNutri, kNoFlags, false, kNoGate},
  {'C', kConvP7000, kLast, A::Family, S::System, E::JustNutri, kNoFlags, true, EditLimitField::nutrientData},
  {'D', kConv00001, kConv00001, A::Message, S::Count, E::Whole, kNoFlags, false, kNoGate},
  {'D', kConv00002, kLast, A::Family, S::Machine, E::Whole, kNoFlags, false, kNoGate},
  {'E', kConvP4000, kConvP6400, A::Family, S::System, E::JustEmailAlerts, kNoFlags, false, kNoGate},
  {'E', kConvP7000, kLast, A::Family, S::System, E::JustEmailAlerts, kNoFlags, true, EditLimitField::emailAlerts},
  {'F', kConv00001, kConvP6400, A::Family, S::Formats, E::Whole, kNoFlags, false, kNoGate},
  {'F', kConvP7000, kLast, A::Family, S::Formats, E::Whole, CConv_00001::kDataKindFormats, false, kNoGate},
  {'G', kConvP4000, kConvP6400, A::Family, S::Keyboards, E::Whole, kNoFlags, false, kNoGate},
  {'G', kConvP7000, kLast, A::Family, S::Keyboards, E::Whole, CConv_00001::kDataKindKeyboards, false, kNoGate},
  {'L', kConv00001, kConvP6400, A::Family, S::Logos, E::Whole, kNoFlags, false, kNoGate},
  {'L', kConvP7000, kLast, A::Family, S::Logos, E::Whole, CConv_00001::kDataKindLogos, false, kNoGate},
  {'P', kConv00001, kConvP6400, A::Family, S::PLU, E::Whole, kNoFlags, false, kNoGate},
  {'P', kConvP7000, kLast, A::Family, S::PLU, E::Whole, CConv_00001::kDataKindPLU, false, kNoGate},
  {'S', kConv00001, kLast, A::Family, S::System, E::Whole, kNoFlags, false, kNoGate},
};

using L = ConvLoadEntry;

// Block-file generations (up to 00400) load through the codec: no rows.
constexpr ConvLoadRoute kLoadRoutes[] = {
  {'A', kConvP4000, kLast, S::Wizard, L::Whole, kNoFlags, false},
  {'B', kConvP4000, kConvP6400, S::System, L::Whole, kNoFlags, false},
  {'B', kConvP7000, kLast, S::System, L::Whole, CConv_00001::kDataKindCarcass, false},
  {'C', kConvP4000, kConvP6400, S::System, L::Nutri, kNoFlags, false},
  {'C', kConvP7000, kLast, S::System, L::Whole, CConv_00001::kDataKindNutri, false},
  {'D', kConvP4000, kConvP5000, S::Machine, L::Whole, kNoFlags, false},
  {'D', kConvP5200, kConvP6400, S::Machine, L::Whole, kNoFlags, true},
  {'D', kConvP7000, kLast, S::Machine, L::Whole, kNoFlags, false},
  {'E', kConvP5000, kConvP6400, S::System, L::Email, kNoFlags, false},
  {'E', kConvP7000, kLast, S::System, L::Whole, CConv_00001::kDataKindEmailAlerts, false},
  {'F', kConvP4000, kConvP6400, S::Formats, L::Whole, kNoFlags, false},
  {'F', kConvP7000, kLast, S::Formats, L::Whole, CConv_00001::kDataKindFormats, false},
  {'G', kConvP5200, kConvP6400, S::Count, L::Whole, kNoFlags, true},
  {'G', kConvP7000, kLast, S::Keyboards, L::Whole, CConv_00001::kDataKindKeyboards, false},
  {'L', kConvP4000, kConvP6400, S::Logos, L::Whole, kNoFlags, false},
  {'L', kConvP7000, kLast, S::Logos, L::Whole, CConv_00001::kDataKindLogos, false},
  {'P', kConvP4000, kConvP6400, S::PLU, L::Whole, kNoFlags, false},
  {'P', kConvP7000, kLast, S::PLU, L::Whole, CConv_00001::kDataKindPLU, false},
  {'S', kConvP4000, kConvP5000, S::System, L::Whole, kNoFlags, false},
  {'S', kConvP5200, kConvP6400, S::System, L::Whole, kNoFlags, true},
  {'S', kConvP7000, kLast, S::System, L::Whole, CConv_00001::kAllDataKinds, true},
};

// Shared by the three tables; a route type needs only letter, firstPosition and lastPosition to be
// searched with it.
template <class Route>
bool Covers(const Route& route, int chainPosition, BYTE letter)
{
  // Both ends belong to the range, so a following row for the same letter has to start one
  // generation later: the 'F' save rows end at P6400 and go on at P7000. With a shared end, the
  // earlier row would win.
  return route.letter == letter && chainPosition >= route.firstPosition && chainPosition <= route.lastPosition;
}

} // namespace

namespace {

// Q-series files that hold one family's blocks and nothing else.
struct SingleFamilyFile {
  // The type letter of the whole file, not of a block in it. The two sets overlap with different
  // meanings: a file of kind 'P' holds PLU blocks, while a block 'P' is a logo header.
  BYTE kind;
  // Compared with the slot of the block's route only, so a 'B' file accepts any block routed to
  // System, not just the carcass ones.
  FamilySlot slot;
};
constexpr SingleFamilyFile kSingleFamilyFiles[] = {
  {'P', FamilySlot::PLU},
  {'B', FamilySlot::System},
  {'C', FamilySlot::System},
  {'F', FamilySlot::Formats},
  {'D', FamilySlot::Machine},
};

} // namespace

// Expects the route that FindBlockRoute gave for the block, null included. In a 'P' file, block
// '0' routes to PLU and fits; block 'B' routes to Formats and does not.
bool BlockFitsFile(BYTE fileKind, int scaleType, const ConvBlockRoute* route)
{
  // The table describes files of scale type 0 alone. For other types the answer is true even with
  // a null route, so true does not mean that a family takes the block.
  if (scaleType != 0)
    return true;
  // The first entry of the file's kind settles the answer, so a second entry for the same kind
  // would never be reached. The null test comes first because a block without a route has no slot
  // to compare.
  for (const SingleFamilyFile& file : kSingleFamilyFiles)
    if (file.kind == fileKind)
      return route != nullptr && route->slot == file.slot;
  // Kinds without an entry, such as 'S' or the initial 0xFF of a converter's file type letter, put
  // no restriction on the blocks.
  return true;
}

// The result points into the constant table: it stays valid for the whole run and the caller must
// not free it. Null covers an unknown scale type, a letter with no row at this position, and a row
// reserved for conversion.
const ConvBlockRoute* FindBlockRoute(int chainPosition, int scaleType, BYTE letter, int convert)
{
  // Must stay ahead of the loop, because the shift by scaleType below is undefined for a negative
  // or too large count.
  if (scaleType < 0 || scaleType > 4)
    return nullptr;
  // The first fitting row is final, even when it yields null for being conversion-only. Block 'x'
  // at P4100 gives the SecurityLog row with convert 1 and null with 0; any value other than 1
  // counts as not converting.
  for (const ConvBlockRoute& route : kBlockRoutes)
    if (Covers(route, chainPosition, letter) && (route.scaleTypes & (1 << scaleType)) != 0)
      return route.onlyConverting && convert != 1 ? nullptr : &route;
  // Reached, for example, by a Q-series block '0' at P5000, since its row ends at P4100.
  return nullptr;
}

// A row found does not mean that a family saves: 'A' at 00002 gives a Message row whose slot is
// Count, one past the last valid family index. Look at the action before using the slot.
const ConvSaveRoute* FindSaveRoute(int chainPosition, BYTE letter)
{
  for (const ConvSaveRoute& route : kSaveRoutes)
    if (Covers(route, chainPosition, letter))
      return &route;
  return nullptr;
}

// Loads and saves have separate ranges, so one may exist without the other: 'E' at P4000 has a
// save row, but its load rows start at P5000. The 'G' row for P5200 to P6400 has the slot Count,
// so test for it before looking up a family.
const ConvLoadRoute* FindLoadRoute(int chainPosition, BYTE letter)
{
  for (const ConvLoadRoute& route : kLoadRoutes)
    if (Covers(route, chainPosition, letter))
      return &route;
  return nullptr;
}
