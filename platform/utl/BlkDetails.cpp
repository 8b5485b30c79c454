// The block-details record of a firmware image. Texts are the project's own.
#include "platform/utl/BlkDetails.h"

#include "platform/utl/FirmwareImage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

template <std::size_t N> void Put(char (&field)[N], const std::string& text)
{
  // Longer texts are cut to leave room for the NUL: szCpu has 9 bytes and so keeps 8 characters.
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The family an image is for: the LK family code, else its processor.
const char* FamilyName(const FIRMWAREIMAGEHEADER& header)
{
  constexpr BYTE kLKFamilyCode = 7;
  // The family code is tested first, so code 7 decides whatever processor the header names. The
  // processor is searched for as part of the text, not compared whole.
  if (header.family == kLKFamilyCode || header.cpuText.find("NS9360") != std::string::npos)
    return "LK Family Scale";
  if (header.cpuText.find("PPC801") != std::string::npos)
    return "Q Series Scale";
  for (const char* cpu : {"PPC855T", "HN 855T", "PPC852T"})
    if (header.cpuText.find(cpu) != std::string::npos)
      return "HN Family Scale";
  return "";
}

const char* Description(BYTE kind)
{
  switch (kind) {
  case FIRMWAREIMAGEHEADER::kBootLoader: return "Boot loader image";
  case FIRMWAREIMAGEHEADER::kApplication: return "Application image";
  case FIRMWAREIMAGEHEADER::kUBoot: return "U-boot image";
  default: return "Firmware image";
  }
}

int KindCode(BYTE kind)
{
  switch (kind) {
  case FIRMWAREIMAGEHEADER::kBootLoader: return kBlkBootLoader;
  case FIRMWAREIMAGEHEADER::kApplication: return kBlkApplication;
  case FIRMWAREIMAGEHEADER::kUBoot: return kBlkUBoot;
  // A packaged image counts as none, so GetBlkDetails leaves its record zeroed. An unknown kind
  // still gets a filled record.
  case FIRMWAREIMAGEHEADER::kPackaged: return kBlkNone;
  default: return kBlkUnknownImage;
  }
}

} // namespace

int GetBlkDetails(const char* path, BLKDETAILS& details)
{
  // Zeroed before the header is read, so each early return leaves an empty record. It also
  // supplies the padding behind the texts, as Put writes just one NUL.
  std::memset(&details, 0, sizeof details);
  FIRMWAREIMAGEHEADER header;
  if (!ReadFirmwareImageHeader(path, header))
    return kBlkNone;
  const int kind = KindCode(header.kind);
  // Must come before the first Put, or a packaged image would return kBlkNone with a filled
  // record.
  if (kind == kBlkNone)
    return kBlkNone;
  Put(details.szCpu, header.cpuText);
  Put(details.szName, header.secondText);
  Put(details.szDescription, Description(header.kind));
  Put(details.szVersion, header.versionText);
  Put(details.szProtocol, header.protocolText);
  Put(details.szFamily, FamilyName(header));
  Put(details.szFirmwareNumber, header.firstText);
  Put(details.szBuildDate, header.buildDate);
  details.byFamilyCode = header.family;
  details.byImageKind = header.kind;
  return kind;
}

int GetAppBootTypeFromFile(const char* path)
{
  FIRMWAREIMAGEHEADER header;
  if (!ReadFirmwareImageHeader(path, header))
    return 0;
  // Boot loader and u-boot share one answer here, though KindCode keeps them apart. Packaged and
  // unknown kinds give 0, the same as an unreadable header.
  switch (header.kind) {
  case FIRMWAREIMAGEHEADER::kBootLoader:
  case FIRMWAREIMAGEHEADER::kUBoot: return 1;
  case FIRMWAREIMAGEHEADER::kApplication: return 2;
  default: return 0;
  }
}
