#include "comms/discovery/ScaleIPID.h"

#include "comms/discovery/IPAddressText.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kHello = "Hello from ";
constexpr std::string_view kScalePort = "Scale Port = ";
constexpr std::string_view kAssetKey = "ASSET_ID";
constexpr char kGroupSeparator = '\x1D';
constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trim(std::string_view text)
{
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view TrimRight(std::string_view text)
{
  const auto last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool Contains(std::string_view text, std::string_view word)
{
  return text.find(word) != std::string_view::npos;
}

int CpuKind(std::string_view reply)
{
  if (Contains(reply, "PPC855T") || Contains(reply, "PPC855HN"))
    return kScaleCpuPPC855;
  if (Contains(reply, "PPC801 "))
    return kScaleCpuPPC801;
  if (Contains(reply, "X86    "))
    return kScaleCpuSimulator;
  if (Contains(reply, "NS9360 "))
    return kScaleCpuNS9360;
  return kScaleCpuPPC801;
}

int Family(std::string_view version, std::string_view reply)
{
  for (const char* model : kHNFamilyModelCodes)
    if (Contains(version, model))
      return kScaleFamilyHN;
  if (Contains(version, "Veldra LK"))
    return kScaleFamilyLK;
  if (Contains(reply, "PPC855HN"))
    return kScaleFamilyHN;
  return kScaleFamilyQ;
}

// The number after "Scale Port = " up to the next blank; 0 without that blank
// or without digits there.
int ScalePort(std::string_view reply)
{
  const auto label = reply.find(kScalePort);
  if (label == std::string_view::npos)
    return 0;
  const auto start = label + kScalePort.size();
  const auto blank = reply.find(' ', start);
  if (blank == std::string_view::npos)
    return 0;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(reply.data() + start, reply.data() + blank, port);
  (void)end;
  // Larger than a port field can be: as good as no number.
  if (error != std::errc() || port > 0x7FFFFFFFu)
    return 0;
  return static_cast<int>(port);
}

bool AddressPasses(const std::string& text, unsigned options)
{
  // inet_addr would take "10.1.1.5 x" too, but the text is what is kept and
  // later connected to.
  if (!IsWholeInetAddr(text))
    return false;
  if (IsPlausibleScaleAddress(text))
    return true;
  DWORD address = 0;
  BYTE reason = kAddressPlausible;
  return (options & kScaleReplyAllowLoopback) && ParseInetAddr(text, address) && (address >> 24) == 127 &&
         !IsPlausibleScaleAddress(address, &reason) && reason == kAddressReserved;
}

// The texts inside the first "(" ... ")" pair and the next pair after it.
void Addresses(std::string_view reply, unsigned options, CScaleIPID& record)
{
  const auto open = reply.find('(');
  if (open == std::string_view::npos)
    return;
  const auto close = reply.find(')', open + 1);
  if (close == std::string_view::npos)
    return;
  std::string first(reply.substr(open + 1, close - open - 1));
  if (AddressPasses(first, options))
    record.m_strIP = std::move(first);

  const auto open2 = reply.find('(', close + 1);
  if (open2 == std::string_view::npos)
    return;
  const auto close2 = reply.find(')', open2 + 1);
  if (close2 == std::string_view::npos)
    return;
  std::string second(reply.substr(open2 + 1, close2 - open2 - 1));
  if (AddressPasses(second, options))
    record.m_strIP2 = std::move(second);
}

// [start, end) of a text inside the reply.
using ValueSpans = std::vector<std::pair<std::size_t, std::size_t>>;

// Where the value of each "ASSET_ID" block lies: blocks start after a GS with
// "{key}", and a value runs from the closing brace up to the next GS (or the end).
ValueSpans AssetIdValues(std::string_view reply)
{
  ValueSpans values;
  auto separator = reply.find(kGroupSeparator);
  while (separator != std::string_view::npos) {
    const auto start = separator + 1;
    separator = reply.find(kGroupSeparator, start);
    const auto end = separator == std::string_view::npos ? reply.size() : separator;
    const std::string_view block = reply.substr(start, end - start);
    if (block.empty() || block.front() != '{')
      continue;
    const auto brace = block.find('}');
    if (brace == std::string_view::npos || block.substr(1, brace - 1) != kAssetKey)
      continue;
    values.emplace_back(start + brace + 1, end);
  }
  return values;
}

// The reply less the asset ids' values: an asset id is free text and may
// hold "IF2" itself. The GS characters stay, so no word forms across a gap.
std::string WithoutAssetIds(std::string_view reply, const ValueSpans& values)
{
  std::string rest;
  std::size_t from = 0;
  for (const auto& [start, end] : values) {
    rest.append(reply.substr(from, start - from));
    from = end;
  }
  rest.append(reply.substr(from));
  return rest;
}

// The second-interface word, anywhere in the reply but inside an asset id.
bool Interfaces(std::string_view reply, CScaleIPID& record)
{
  if (Contains(reply, "EIF2")) {
    record.m_nInterface = kScaleInterfaceEthernet;
    record.m_nInterface2 = kScaleInterfaceOne;
  } else if (Contains(reply, "RIF2")) {
    record.m_nInterface = kScaleInterfaceOne;
    record.m_nInterface2 = kScaleInterfaceEthernet;
  } else if (Contains(reply, "DIF2")) {
    record.m_nInterface = kScaleInterfaceEthernet;
    record.m_nInterface2 = kScaleInterfaceUnknown;
  } else if (Contains(reply, "IF2")) {
    return false;
  } else {
    record.m_nInterface = kScaleInterfaceOne;
  }
  return true;
}

// When several asset ids are given, the last one counts.
void AssetId(std::string_view reply, const ValueSpans& values, CScaleIPID& record)
{
  if (!values.empty()) {
    const auto& [start, end] = values.back();
    record.m_strAssetID = std::string(TrimRight(reply.substr(start, end - start)));
  }
}

} // namespace

DWORD CScaleIPID::GetNumericIP() const
{
  return NumericIPAddress(m_strIP);
}

std::string GetVersionDetailsFromString(const std::string& text)
{
  const auto open = text.find('[');
  if (open == std::string::npos)
    return {};
  const auto close = text.find(']', open + 1);
  if (close == std::string::npos)
    return {};
  return std::string(Trim(std::string_view(text).substr(open + 1, close - open - 1)));
}

int GetScaleDetailsFromString(CScaleIPID* record, const std::string& replyText, unsigned options)
{
  if (!record)
    return 0;
  const std::string_view reply(replyText);
  const auto hello = reply.find(kHello);
  if (hello == std::string_view::npos)
    return 0;

  const auto assetIds = AssetIdValues(reply);
  CScaleIPID parsed = *record;
  if (!Interfaces(WithoutAssetIds(reply, assetIds), parsed))
    return 0;
  const auto kindAt = hello + kHello.size();
  parsed.m_cReplyKind = kindAt < reply.size() ? static_cast<BYTE>(reply[kindAt]) : 0;
  parsed.m_nCPU = CpuKind(reply);
  parsed.m_strVersion = GetVersionDetailsFromString(replyText);
  parsed.m_nScaleFamily = Family(parsed.m_strVersion, reply);
  parsed.m_nScalePort = ScalePort(reply);
  Addresses(reply, options, parsed);
  AssetId(reply, assetIds, parsed);
  *record = std::move(parsed);
  return 1;
}
