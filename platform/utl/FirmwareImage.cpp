// Reader of the shared firmware image header (layout in FirmwareImage.h).
#include "platform/utl/FirmwareImage.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The bytes may start at any alignment, which qFromLittleEndian accepts. Neither getter checks
// bounds, so the caller must test the size first.
DWORD Get32(const BYTE* bytes, std::size_t offset) { return qFromLittleEndian<quint32>(bytes + offset); }
WORD Get16(const BYTE* bytes, std::size_t offset) { return qFromLittleEndian<quint16>(bytes + offset); }

// Stops at the first NUL, or takes all size bytes when the field has none, so a full field never
// runs into the next one. The 9-byte CPU field with "PPC855T" and two NULs gives 7 characters.
std::string GetText(const BYTE* bytes, std::size_t offset, std::size_t size)
{
  const auto* begin = reinterpret_cast<const char*>(bytes + offset);
  const void* nul = std::memchr(begin, 0, size);
  return std::string(begin, nul ? static_cast<const char*>(nul) - begin : static_cast<std::ptrdiff_t>(size));
}

const std::array<DWORD, 256>& CrcTable()
{
  // Built on the first call and shared by later ones; the language makes this initialisation
  // thread-safe.
  static const std::array<DWORD, 256> table = [] {
    std::array<DWORD, 256> t{};
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      // One step per bit, lowest bit first. For i = 128, seven shifts bring c to 1 and the eighth
      // gives 0xEDB88320.
      for (int k = 0; k < 8; ++k)
        c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

} // namespace

DWORD FirmwareCrc32(const BYTE* bytes, std::size_t size, DWORD crc)
{
  const auto& table = CrcTable();
  // This undoes the inversion at the end of the previous call, so a payload fed in chunks gives
  // the same result as one pass. With size 0, crc comes back unchanged.
  crc ^= 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i)
    crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool ParseFirmwareImageHeader(const BYTE* bytes, std::size_t size, FIRMWAREIMAGEHEADER& header)
{
  using namespace fwimage;
  // Must come first: the reads below use fixed offsets within these 512 bytes and do no checks of
  // their own.
  if (!bytes || size < FIRMWAREIMAGEHEADER::kSize)
    return false;
  if (std::memcmp(bytes + kMagic, kMagicText, sizeof kMagicText) != 0)
    return false;
  if (Get16(bytes, kFormatVersion) != FIRMWAREIMAGEHEADER::kFormatVersion)
    return false;
  // The checksum is computed over a copy because the input is const and its stored checksum is
  // still needed for the comparison.
  std::array<BYTE, FIRMWAREIMAGEHEADER::kSize> copy{};
  std::copy_n(bytes, copy.size(), copy.begin());
  std::fill_n(copy.begin() + kHeaderCrc, 4, BYTE(0));
  if (FirmwareCrc32(copy.data(), copy.size()) != Get32(bytes, kHeaderCrc))
    return false;

  // Filled locally and moved out at the end, so a rejected image leaves the caller's header as it
  // was.
  FIRMWAREIMAGEHEADER h;
  h.loadAddress = Get32(bytes, kLoadAddress);
  h.family = bytes[kFamily];
  h.kind = bytes[kKind];
  h.payloadLength = Get32(bytes, kPayloadLength);
  h.payloadCrc = Get32(bytes, kPayloadCrc);
  h.cpuText = GetText(bytes, kCpuText, kCpuTextSize);
  h.firstText = GetText(bytes, kFirstText, kFileTextSize);
  h.secondText = GetText(bytes, kSecondText, kFileTextSize);
  h.buildDate = GetText(bytes, kBuildDate, kBuildDateSize);
  h.versionText = GetText(bytes, kVersionText, kVersionTextSize);
  h.protocolText = GetText(bytes, kProtocolText, kProtocolTextSize);
  header = std::move(h);
  return true;
}

bool ReadFirmwareImageHeader(const char* path, FIRMWAREIMAGEHEADER& header)
{
  QFile file(QString::fromUtf8(path ? path : ""));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // A short file or a failed read gives fewer bytes, which the size check in
  // ParseFirmwareImageHeader rejects.
  const QByteArray bytes = file.read(FIRMWAREIMAGEHEADER::kSize);
  return ParseFirmwareImageHeader(reinterpret_cast<const BYTE*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()), header);
}

bool IsFirmwarePayloadValid(const char* path, const FIRMWAREIMAGEHEADER& header)
{
  QFile file(QString::fromUtf8(path ? path : ""));
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Signed 64-bit arithmetic keeps a file shorter than the header from matching: 100 bytes give
  // -412, which equals no payload length.
  if (file.size() - static_cast<qint64>(FIRMWAREIMAGEHEADER::kSize) != static_cast<qint64>(header.payloadLength))
    return false;
  if (!file.seek(static_cast<qint64>(FIRMWAREIMAGEHEADER::kSize)))
    return false;
  // Images are a few megabytes; read in chunks to stay small.
  DWORD crc = 0;
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(64 * 1024);
    // No data before the end means a read error; without this return the loop might never finish.
    if (chunk.isEmpty())
      return false;
    crc = FirmwareCrc32(reinterpret_cast<const BYTE*>(chunk.constData()), static_cast<std::size_t>(chunk.size()), crc);
  }
  return crc == header.payloadCrc;
}
