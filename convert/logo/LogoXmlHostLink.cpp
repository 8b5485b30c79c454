// Host table 37 of the logo family's XML generations: the scale's logos into
// an XML file, and an XML file's logos to the scale.
#include "convert/logo/LogoXmlFamily.h"

#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"

#include <algorithm>

namespace {

constexpr long kRequestData = static_cast<long>(logo::kRecordHeadSize) - CHostbase::kCommandHeaderSize;
constexpr std::size_t kReferenceAt = CHostbase::kCommandHeaderSize;
constexpr std::size_t kUsageAt = kReferenceAt + 1;
// A request names its logo in one byte.
constexpr int kMostReferences = 256;

} // namespace

int CLGO_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CLGO_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

int CLGO_P7000::ReceiveAllData(int)
{
  const int result = ReceiveLogos();
  UpgradeSave();
  return result;
}

int CLGO_P7000::ReceiveLogos()
{
  const int total = std::min(GetTotalLogoCount(), kMostReferences);
  if (total <= 0)
    return logo::kNothingSent;
  InitSendBuffer(static_cast<int>(logo::kRecordHeadSize));
  InitCommsCounters(total);
  int result = logo::kNothingSent;
  bool received = false;
  for (int reference = 0; reference < total; ++reference) {
    SendBuffer()[kReferenceAt] = static_cast<BYTE>(reference);
    SendBuffer()[kUsageAt] = 0;
    // A reply shorter than a record head holds no logo: -1149.
    result = HostCommsSend(static_cast<WORD>(GetLabelLogoCVN()), logo::kLogoTable, 'Q', kRequestData, 0, true);
    if (result != 0)
      continue;
    const std::vector<BYTE>& reply = ReplyBuffer();
    LOGO_HEAD head{};
    head.Reference = reply[kReferenceAt];
    head.Usage = reply[kUsageAt];
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(kUsageAt + 1), logo::kDescriptionBytes,
                head.Description);
    auto bmp = std::make_unique<CLogoBmp>();
    bmp->Reference = head.Reference;
    bmp->Usage = head.Usage;
    bmp->Description = logo::DescriptionText(head);
    bmp->SetContents(std::span<const BYTE>(reply).subspan(logo::kRecordHeadSize));
    StoreNext(std::move(bmp), 0);
    received = true;
  }
  // A scale that lacks its last logos answers "no data" for them.
  if (result == CHComms::kNoData && received)
    result = 0;
  return result;
}

int CLGO_P7000::SendAllData()
{
  // A document that cannot be read whole sends nothing.
  if (LoadFile() != 0)
    return kHostUnsupported;
  return SetLogoFiles();
}

int CLGO_P7000::SetLogoFiles()
{
  InitCommsCounters(static_cast<int>(GetLogoMap().size()));
  ResetLogoCounts();
  int result = 0;
  for (const auto& [key, bmp] : GetLogoMap()) {
    // A logo longer than a scale logo can be goes nowhere; the transfer says so.
    if (bmp->GetLength() > logo::kAreaImageBytes) {
      result = RecordCommsError(logo::kLogoTable, CCancelException::kHostMsgBadData);
      continue;
    }
    if (!LogoAllowed(bmp->Reference, bmp->Usage))
      continue;
    SendBuffer() = RecordOf(bmp->Head(), bmp->Contents());
    if (GetComms() != nullptr)
      GetComms()->SetWaitTimeout(logo::kReplyTimeoutMs);
    result = HostCommsSend(static_cast<WORD>(GetLabelLogoCVN()), logo::kLogoTable, 'U', 0, 0, true);
    if (result == logo::kStopSending)
      break;
  }
  return result;
}
