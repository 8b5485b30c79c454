// Logos, the data kind of the type letter 'L'. A logo's head (reference,
// usage, description) is one layout table in two forms: the logo header
// block 'P' of the block files (two three-digit numbers and the 31 bytes of
// the description) and the first 54 bytes of the host record of table 37,
// which a "Logo Data" row holds too (command header, reference, usage,
// description, then the bitmap file). The record's version (CVN) by the
// generation written is a row of the same table.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "convert/logo/LogoArea.h"
#include "platform/types/WinTypes.h"

#include <span>

namespace logo {

inline constexpr BYTE kFileTypeLetter = 'L';
inline constexpr BYTE kHeaderBlock = 'P';
inline constexpr BYTE kLineBlock = 'Q';
// Host table "LABEL LOGO".
inline constexpr WORD kLogoTable = 37;
// Bytes of a host record before the bitmap file, and of a read or clear request.
inline constexpr std::size_t kRecordHeadSize = 54;
// The references the database generations ask for and clear: 0 to 102.
inline constexpr int kHostReferences = 103;
inline constexpr DWORD kReplyTimeoutMs = 10000;
// The result of a transfer that sent nothing.
inline constexpr int kNothingSent = -9999;
// The scale's "stop sending" answer to a logo of the XML generations.
inline constexpr int kStopSending = -1143;
// Send and receive ids of the database and XML generations.
inline constexpr BYTE kSendID = 255;
inline constexpr BYTE kRecvID = 254;
// The writer's byte of the database file's version record.
inline constexpr BYTE kVersionRecordValue = 45;
// Keys of the logo map for nutrition-panel and safe-handling logos read from
// a block file by the database generations.
inline constexpr WORD kFirstSpecialKey = 1000;
// References of the nutrition-panel logos in the generations before 00330.
inline constexpr BYTE kLargePanelReference = 10;
inline constexpr BYTE kSmallPanelReference = 11;

// The head in the block form and as the first 54 bytes of a host record;
// record versions 3400 (to P4100), 5000 (P5000 to P7100), 7200 (from P7200).
TZ418CNV_EXPORT const reclayout::Layout& LogoHeadLayout();
// The record version of the generation written.
TZ418CNV_EXPORT WORD LogoRecordCVN(int writtenGeneration);

// The steps of a header's reading, as data: data of 00320 or 00330 read into
// 00330 keep the nutrition-panel logos at references 10 and 11 and get their
// usages (4 and 8) from them. Every other transition reads the head as it is.
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<LOGO_HEAD>> LogoReadSteps();
TZ418CNV_EXPORT void PanelUsagesFromReferences(LOGO_HEAD& head);

} // namespace logo
