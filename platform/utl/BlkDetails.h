// What the support tool learns of a firmware image file (.blk, .uboot) from
// its header (FirmwareImage.h): the block-details record and its kind code,
// in place of the outside utility library's firmware file-detail functions.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>

// The block-details record; every text NUL-terminated, NUL-padded.
struct BLKDETAILS {
  char szCpu[9];             // 0: processor text of the image ("PPC855T")
  char szName[24];           // 9: model series or firmware identity, may be empty
  char szDescription[20];    // 33: what the image holds ("Application image")
  char szVersion[16];        // 53: data version text the firmware speaks, may be empty
  char szProtocol[25];       // 69: protocol text of that data generation, may be empty
  char szFamily[21];         // 94: scale family name ("HN Family Scale"), may be empty
  char szFirmwareNumber[31]; // 115: firmware number or model series
  char szBuildDate[11];      // 146: "dd.mm.yyyy"
  BYTE byFamilyCode;         // 157: family code of the image header
  BYTE byImageKind;          // 158: image kind of the image header
  BYTE byReserved;           // 159
};

static_assert(sizeof(BLKDETAILS) == 160);
static_assert(offsetof(BLKDETAILS, szDescription) == 33);
static_assert(offsetof(BLKDETAILS, szVersion) == 53);
static_assert(offsetof(BLKDETAILS, szProtocol) == 69);
static_assert(offsetof(BLKDETAILS, szFamily) == 94);
static_assert(offsetof(BLKDETAILS, szFirmwareNumber) == 115);

// Kind codes of GetBlkDetails.
enum BlkDetailsKind : int {
  kBlkNone = 0,          // no firmware image this tool reads (packages included)
  kBlkApplication = 1,   // application image
  kBlkBootLoader = 2,    // boot loader image
  kBlkUBoot = 13,        // u-boot image: the boot-type test says which program it is
  kBlkUnknownImage = 14, // a whole image header of an image kind this tool does not know
};

// Fills details (zeroed first) from the image header of the file at path and
// returns its kind code; kBlkNone, details all zero, for anything else.
TZ418L1_EXPORT int GetBlkDetails(const char* path, BLKDETAILS& details);

// The boot-type test: 1 for a boot loader or u-boot image, 2 for an
// application image, 0 for anything else.
TZ418L1_EXPORT int GetAppBootTypeFromFile(const char* path);
