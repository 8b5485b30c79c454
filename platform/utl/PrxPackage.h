// Packaged firmware files (.prx): an image header (FirmwareImage.h) of the
// packaged kind, then the package. In place of the outside utility library's
// package functions.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

// What a package says of itself.
struct PRXHEADER {
  int functionType = 0;     // PrxFunctionType
  std::string firstVersion;  // firmware number or model series
  std::string secondVersion; // firmware identity, may be empty
  DWORD payloadLength = 0;
  DWORD payloadCrc = 0;
};

enum PrxFunctionType : int {
  kPrxBootLoader = 1,   // the first version is a boot loader's firmware number
  kPrxApplication = 2,  // the first version is an application's firmware number
  kPrxFirmwareSet = 3,  // anything else: a set of programs
};

// Results of ExtractPrxHeader.
enum PrxResult : int {
  kPrxFound = 0,
  kPrxNoHeader = 1,   // unreadable, or no whole image header
  kPrxNotPackage = 2, // an image header of another kind
};

// Reads the package header of the file at path into header.
TZ418L1_EXPORT int ExtractPrxHeader(const char* path, PRXHEADER& header);
// True when the file holds the whole package its header names, unchanged.
TZ418L1_EXPORT bool IsPRXChecksumValid(const char* path, const PRXHEADER& header);
// The name of a function type ("Application package").
TZ418L1_EXPORT std::string GetPrxFunctionTypeStr(int functionType);
