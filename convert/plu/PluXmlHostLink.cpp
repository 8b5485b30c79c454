// Host table 13 of the XML generations: a scale's PLU store into the product
// section of an XML file, and a file's products to a scale, one record per
// message.
#include "convert/plu/PluXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/plu/PluHostLink.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluRecordImage.h"
#include "convert/plu/PluXmlLayouts.h"
#include "core/app/AppCore.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/host/HComms.h"

#include <algorithm>
#include <memory>
#include <utility>

void CPLU_P7000::PutXmlSearchKey(BYTE byteOrder, DWORD recordIndex)
{
  std::vector<BYTE>& buffer = SendBuffer();
  if (buffer.size() < plu::kCommandAreaSize)
    buffer.resize(plu::kCommandAreaSize, 0);
  const BYTE departments = GetOwner() != nullptr ? GetOwner()->Limits().maxDepartments : plu::kHighestDepartment;
  const std::vector<BYTE> key =
    plu::PackSearchKey(plu::MaxRangeKey(departments, recordIndex), static_cast<char>(byteOrder));
  std::copy(key.begin(), key.end(), buffer.begin() + static_cast<std::ptrdiff_t>(plu::kCommandHeaderSize));
}

int CPLU_P7000::ReceiveAllData(int)
{
  const BYTE order = GetComms() != nullptr ? GetComms()->GetTargetEndian() : GetOutputEndian();
  const WORD cvn = GetPluRecordCVN();
  InitSendBuffer(static_cast<int>(plu::kCommandAreaSize));
  const int generation = GetDataGeneration();
  PutXmlSearchKey(order, 0);
  InitCommsCounters(0);

  // What the scale sends goes into the bucket only when its series ended.
  PLUBucket received;
  long replies = 0;
  int result = 0;
  for (;;) {
    if (replies >= GetReceiveCap()) {
      TZ_LOG("PLU receive: the scale sent " + std::to_string(replies) +
             " records without ending its series; the receive stops there");
      result = RecordCommsError(plu::kPluTable, plu::kHostSeriesCapReached);
      break;
    }
    result = HostCommsSend(cvn, plu::kPluTable, 'Q', static_cast<long>(plu::kSearchKeySize),
                           static_cast<BYTE>(plu::kSearchKeySize), true);
    if (result != 0)
      break;
    ++replies;
    const std::vector<BYTE>& reply = ReplyBuffer();
    if (!AddFromHost(reply, static_cast<char>(order), received)) {
      result = RecordCommsError(plu::kPluTable, kHostShortReply);
      break;
    }
    // The next record is the one after the index the scale gave back.
    plu::SEARCH_KEY replied{};
    reclayout::UnpackRecord(plu::SearchKeyLayout(), std::span<const BYTE>(reply).subspan(plu::kCommandHeaderSize),
                            replied, generation, static_cast<char>(order));
    PutXmlSearchKey(order, replied.RecordIndex + 1);
  }

  if (result != plu::kHostNoFurtherRecord)
    return result;
  // An empty store makes no file: there is nothing to keep.
  if (received.empty())
    return plu::kHostNoFurtherRecord;
  for (auto& entry : received)
    Store(std::move(entry.second));
  UpgradeSave();
  return 0;
}

bool CPLU_P7000::AddFromHost(const std::vector<BYTE>& reply, char order, PLUBucket& bucket)
{
  const int generation = GetDataGeneration();
  auto record = std::make_unique<CPLUItem>(generation);
  if (!plu::ReadXmlHostImage(reply, generation, order, *record))
    return false;
  if (record->values.BarcodeFormat == 0)
    record->values.BarcodeFormat = GetMachineBarcodeRefFromRegistry();
  const ULONGLONG number = record->values.PLUNumber;
  bucket[number] = std::move(record);
  return true;
}

int CPLU_P7000::SendAllData()
{
  if (LoadFile() != 0)
    return kHostUnsupported;
  return SetProductFiles();
}

int CPLU_P7000::SetProductFiles()
{
  if (GetOverwriteOption() != 0) {
    const int cleared = ClearPLUStore(GetComms());
    if (cleared != 0)
      return cleared;
  }
  const PLUBucket& bucket = *GetPLUBucket();
  const std::vector<ULONGLONG> numbers = SortedPLUNumbers(bucket);

  InitCommsCounters(static_cast<int>(numbers.size()));
  int firstFailure = 0;
  for (const ULONGLONG number : numbers) {
    // A failed record does not stop the others; the first failure is the answer.
    const int result = SendAnXmlPLU(*bucket.at(number));
    if (firstFailure == 0)
      firstFailure = result;
  }
  return firstFailure;
}

int CPLU_P7000::SendAnXmlPLU(const CPLUItem& record)
{
  const BYTE order = GetOutputEndian();
  SendBuffer() = plu::MakeXmlHostImage(record, GetWriteGeneration(), static_cast<char>(order));
  PutXmlSearchKey(order, 0);
  return HostCommsSend(GetPluRecordCVN(), plu::kPluTable, 'U', -1, static_cast<BYTE>(plu::kSearchKeySize), true);
}
