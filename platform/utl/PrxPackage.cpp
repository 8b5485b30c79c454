// Package header reading. The function-type names are the project's own.
#include "platform/utl/PrxPackage.h"

#include "platform/utl/FirmwareImage.h"
#include "platform/utl/FirmwareNumber.h"

int ExtractPrxHeader(const char* path, PRXHEADER& header)
{
  FIRMWAREIMAGEHEADER image;
  if (!ReadFirmwareImageHeader(path, image))
    return kPrxNoHeader;
  if (image.kind != FIRMWAREIMAGEHEADER::kPackaged)
    return kPrxNotPackage;
  // Cleared only after both checks, so the caller's header keeps its old contents when the result
  // is not kPrxFound.
  header = PRXHEADER{};
  // "10-04217" gives type 10, an application; a model series gives 0 and falls to the default, as
  // do numbers of other types.
  switch (GetTypeFromFirmwareNumber(image.firstText.c_str())) {
  case 9:
  case 11: header.functionType = kPrxBootLoader; break;
  case 10:
  case 12: header.functionType = kPrxApplication; break;
  default: header.functionType = kPrxFirmwareSet; break;
  }
  header.firstVersion = image.firstText;
  header.secondVersion = image.secondText;
  header.payloadLength = image.payloadLength;
  header.payloadCrc = image.payloadCrc;
  return kPrxFound;
}

bool IsPRXChecksumValid(const char* path, const PRXHEADER& header)
{
  // Only the two payload fields are set because IsFirmwarePayloadValid reads no others. The file's
  // own header is not parsed again here.
  FIRMWAREIMAGEHEADER image;
  image.payloadLength = header.payloadLength;
  image.payloadCrc = header.payloadCrc;
  return IsFirmwarePayloadValid(path, image);
}

std::string GetPrxFunctionTypeStr(int functionType)
{
  switch (functionType) {
  case kPrxBootLoader: return "Boot loader package";
  case kPrxApplication: return "Application package";
  case kPrxFirmwareSet: return "Firmware package";
  default: return "";
  }
}
