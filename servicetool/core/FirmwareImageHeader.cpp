/*
 * Builds and checks the 512-byte header in front of a firmware payload. makeImage fills in the
 * payload length and CRC and lets toBytes lay out the fields; parseFirmwareHeader reads them back
 * from the same offsets. readFirmwareHeader stops there, while readFirmwareFile goes on to compare
 * the file size and the payload CRC with the header. Both checksums run through crc32Update, in
 * one call or chunk by chunk. A failure gives an empty optional and, when the caller passed a
 * pointer, the reason in error.
 */
#include "servicetool/core/FirmwareImageHeader.h"

#include <QFile>
#include <QtEndian>
#include <array>

namespace {

constexpr char magic[8] = {'T', 'Z', 'F', 'W', 'I', 'M', 'G', '\0'};

// The text offsets follow from the field sizes: 32 + 9 = 41, 41 + 31 = 72, 72 + 31 = 103. A
// changed size would move the later fields and so change the file format.
enum Offset : int {
  oLoadAddress = 0,
  oHeaderWord = 4,
  oMagic = 8,
  oFormatVersion = 16,
  oFamily = 18,
  oKind = 19,
  oPayloadLength = 20,
  oPayloadCrc = 24,
  oHeaderCrc = 28,
  oCpuText = 32,
  oFirstText = 41,
  oSecondText = 72,
  oBuildDate = 103,
};

// Keeps at most fieldSize - 1 bytes, so a NUL remains after the longest text: the 9-byte CPU field
// holds 8. The rest of the field is not written, which relies on toBytes starting from zero bytes.
void putText(QByteArray& header, int offset, int fieldSize, const QByteArray& text)
{
  const QByteArray cut = text.left(fieldSize - 1);
  std::copy(cut.begin(), cut.end(), header.begin() + offset);
}

// A field without a NUL comes back at its full size and never runs on into the next field.
QByteArray getText(const QByteArray& header, int offset, int fieldSize)
{
  QByteArray field = header.mid(offset, fieldSize);
  const qsizetype nul = field.indexOf('\0');
  return nul < 0 ? field : field.left(nul);
}

uint32_t get32(const QByteArray& b, int offset) { return qFromLittleEndian<uint32_t>(b.constData() + offset); }
uint16_t get16(const QByteArray& b, int offset) { return qFromLittleEndian<uint16_t>(b.constData() + offset); }
void put32(QByteArray& b, int offset, uint32_t v) { qToLittleEndian(v, b.data() + offset); }
void put16(QByteArray& b, int offset, uint16_t v) { qToLittleEndian(v, b.data() + offset); }

// CRC-32 register after bytes; start with all ones, invert at the end.
uint32_t crc32Update(uint32_t crc, const QByteArray& bytes)
{
  // Built once, on the first call. Entry 128 shows the steps: seven shifts bring 0x80 down to 1,
  // and the eighth, with the low bit set, gives 0xEDB88320.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k)
        c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (char ch : bytes)
    crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
  return crc;
}

// Takes the header by value, so zeroing the checksum field leaves the caller's bytes alone. Writer
// and reader both come through here and so agree on that zero.
uint32_t headerCrc(QByteArray header)
{
  put32(header, oHeaderCrc, 0);
  return crc32Ieee(header);
}

} // namespace

// Empty input gives 0: the register keeps its start value and the final inversion clears it.
uint32_t crc32Ieee(const QByteArray& bytes)
{
  return crc32Update(0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu;
}

QByteArray FirmwareImageHeader::toBytes() const
{
  QByteArray header(size, '\0');
  put32(header, oLoadAddress, loadAddress);
  put32(header, oHeaderWord, headerWord);
  std::copy(std::begin(magic), std::end(magic), header.begin() + oMagic);
  put16(header, oFormatVersion, formatVersion);
  header[oFamily] = char(family);
  header[oKind] = char(kind);
  put32(header, oPayloadLength, payloadLength);
  put32(header, oPayloadCrc, payloadCrc);
  putText(header, oCpuText, cpuTextSize, cpuText);
  putText(header, oFirstText, fileTextSize, firstText);
  putText(header, oSecondText, fileTextSize, secondText);
  putText(header, oBuildDate, buildDateSize, buildDate);
  // Has to come last, because the checksum covers the other fields; a field changed after it would
  // make parseFirmwareHeader report BadHeaderChecksum.
  put32(header, oHeaderCrc, headerCrc(header));
  return header;
}

QByteArray FirmwareImageHeader::makeImage(FirmwareImageHeader header, const QByteArray& payload)
{
  // Length and CRC are taken from payload, whatever the caller's header held.
  header.payloadLength = uint32_t(payload.size());
  header.payloadCrc = crc32Ieee(payload);
  return header.toBytes() + payload;
}

QString firmwareFileErrorText(FirmwareFileError error)
{
  switch (error) {
  case FirmwareFileError::None: return QStringLiteral("The file is a valid firmware image.");
  case FirmwareFileError::CannotOpen: return QStringLiteral("The file cannot be opened.");
  case FirmwareFileError::TooShort: return QStringLiteral("The file is too short for a firmware image.");
  case FirmwareFileError::BadMagic: return QStringLiteral("The file is not a firmware image.");
  case FirmwareFileError::BadFormatVersion:
    return QStringLiteral("The firmware image header has an unknown format.");
  case FirmwareFileError::BadHeaderChecksum:
    return QStringLiteral("The firmware image header is damaged.");
  case FirmwareFileError::BadLength:
    return QStringLiteral("The firmware image is not as long as its header says.");
  case FirmwareFileError::BadPayloadChecksum: return QStringLiteral("The firmware image is damaged.");
  case FirmwareFileError::NotPackaged: return QStringLiteral("The file is not a packaged firmware file.");
  }
  // Reached only for a value outside the enumeration, which gives an empty text.
  return {};
}

std::optional<FirmwareImageHeader> parseFirmwareHeader(const QByteArray& bytes,
                                                       FirmwareFileError* error)
{
  auto fail = [error](FirmwareFileError e) {
    if (error)
      *error = e;
    return std::nullopt;
  };
  if (bytes.size() < FirmwareImageHeader::size)
    return fail(FirmwareFileError::TooShort);
  const QByteArray header = bytes.left(FirmwareImageHeader::size);
  if (!std::equal(std::begin(magic), std::end(magic), header.begin() + oMagic))
    return fail(FirmwareFileError::BadMagic);
  // Tested before the checksum, so another header version is reported as an unknown format and not
  // as damage.
  if (get16(header, oFormatVersion) != FirmwareImageHeader::formatVersion)
    return fail(FirmwareFileError::BadFormatVersion);
  if (get32(header, oHeaderCrc) != headerCrc(header))
    return fail(FirmwareFileError::BadHeaderChecksum);

  FirmwareImageHeader h;
  h.loadAddress = get32(header, oLoadAddress);
  h.family = uint8_t(header[oFamily]);
  h.kind = uint8_t(header[oKind]);
  h.payloadLength = get32(header, oPayloadLength);
  h.payloadCrc = get32(header, oPayloadCrc);
  h.cpuText = getText(header, oCpuText, FirmwareImageHeader::cpuTextSize);
  h.firstText = getText(header, oFirstText, FirmwareImageHeader::fileTextSize);
  h.secondText = getText(header, oSecondText, FirmwareImageHeader::fileTextSize);
  h.buildDate = getText(header, oBuildDate, FirmwareImageHeader::buildDateSize);
  if (error)
    *error = FirmwareFileError::None;
  return h;
}

std::optional<FirmwareImageHeader> readFirmwareHeader(const QString& path, FirmwareFileError* error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = FirmwareFileError::CannotOpen;
    return std::nullopt;
  }
  return parseFirmwareHeader(file.read(FirmwareImageHeader::size), error);
}

std::optional<FirmwareImageHeader> readFirmwareFile(const QString& path, FirmwareFileError* error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = FirmwareFileError::CannotOpen;
    return std::nullopt;
  }
  // Leaves the file position at byte 512, where the payload loop starts. A good header sets error
  // to None, which the later checks overwrite when they fail.
  auto header = parseFirmwareHeader(file.read(FirmwareImageHeader::size), error);
  if (!header)
    return std::nullopt;
  // With a payload length of 1000 the file must have exactly 1512 bytes; missing and extra bytes
  // both fail.
  if (file.size() - FirmwareImageHeader::size != qint64(header->payloadLength)) {
    if (error)
      *error = FirmwareFileError::BadLength;
    return std::nullopt;
  }
  // Images are a few megabytes at most; the CRC runs over chunks to stay small.
  uint32_t crc = 0xFFFFFFFFu;
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(64 * 1024);
    // A failed read gives no bytes without reaching the end, and the loop would otherwise not
    // finish.
    if (chunk.isEmpty())
      break;
    crc = crc32Update(crc, chunk);
  }
  if ((crc ^ 0xFFFFFFFFu) != header->payloadCrc) {
    if (error)
      *error = FirmwareFileError::BadPayloadChecksum;
    return std::nullopt;
  }
  return header;
}
