// Byte order of the XML generations' host records (SystemXmlByteOrder.h).
#include "convert/systemxml/SystemXmlByteOrder.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/SystemRows.h"
#include "convert/system/SystemTraceability.h"

#include <algorithm>
#include <initializer_list>

namespace sysxml {

namespace {

constexpr char kNetworkOrder = 'N';

// Reverses the width bytes at `at` when they lie inside the record.
void Reverse(std::span<BYTE> record, std::size_t at, std::size_t width)
{
  if (at + width > record.size())
    return;
  std::reverse(record.begin() + static_cast<std::ptrdiff_t>(at),
               record.begin() + static_cast<std::ptrdiff_t>(at + width));
}

void ReverseAll(std::span<BYTE> record, std::initializer_list<std::size_t> places, std::size_t width, char code)
{
  if (code != kNetworkOrder)
    return;
  for (const std::size_t at : places)
    Reverse(record, at, width);
}

// Three 16-bit values from at.
void ReverseDate(std::span<BYTE> record, std::size_t at, char code)
{
  ReverseAll(record, {at, at + 2, at + 4}, 2, code);
}

} // namespace

void SwapAddLabelEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {1, 4}, 2, code);
}

void SwapTaxRateEndian(std::span<BYTE> request, char code)
{
  ReverseAll(request, {21}, 4, code);
}

void SwapStoredTareEndian(std::span<BYTE> request, char code)
{
  ReverseAll(request, {21}, 4, code);
}

void SwapCurrencyRateEndian(std::span<BYTE> request, char code)
{
  ReverseAll(request, {22}, 4, code);
}

void SwapDiscountEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {18}, 4, code);
}

void SwapCarcassEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {0}, 2, code);
}

void SwapTraceRecordEndian(std::span<BYTE> record, char code)
{
  // The record's layout knows its numbers; a record too short is left whole.
  if (code == kNetworkOrder)
    reclayout::ReverseRecordByteOrder(sysdata::TraceRecordLayout(), record, gen::kP6000);
}

void SwapTraceabilityWithRefRecordEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {0}, 2, code);
  if (record.size() > 2)
    SwapTraceRecordEndian(record.subspan(2), code);
}

void SwapAIEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {31}, 2, code);
}

void SwapTimeEndian(std::span<BYTE> date, char code)
{
  ReverseDate(date, 0, code);
}

void SwapPromoBatchEndian(std::span<BYTE> record, char code)
{
  constexpr std::size_t kDayAt = 45;
  for (const std::size_t at : {std::size_t{21}, std::size_t{27}, std::size_t{33}, std::size_t{39}})
    ReverseDate(record, at, code);
  if (record.size() > kDayAt)
    record[kDayAt] = sysdata::ReversedBits(record[kDayAt]);
}

void SwapPackRunStoreEndian(std::span<BYTE> record, char code)
{
  // The P5200 layout (the level count in place) holds both run numbers and
  // every number of the entry after them.
  if (code == kNetworkOrder)
    reclayout::ReverseRecordByteOrder(sysdata::PackRunStoreLayout(), record, gen::kP5200);
}

void SwapPaymentEndian(std::span<BYTE> record, char code)
{
  ReverseAll(record, {18, 22, 29, 33, 37}, 4, code);
}

void SwapPluDataPrintEndian(std::span<BYTE> record, char code)
{
  ReverseDate(record, 0, code);
  ReverseDate(record, 6, code);
}

} // namespace sysxml
