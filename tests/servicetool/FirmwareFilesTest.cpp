/*
 * Checks how firmware images are built, parsed and queried, along with helpers that take numbers,
 * profile entries and addresses from text. sampleHeader supplies one valid header and makeImage
 * joins it to a payload. The resulting bytes are parsed in memory, or written to disk by the
 * FirmwareFiles fixture for the functions that take a path. Damage is applied after makeImage, so
 * the stored checksums and length still describe the intact image.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/FirmwareImageHeader.h"
#include "servicetool/core/Tz418Utl.h"

#include <QtEndian>
#include <array>

using namespace sttest;

namespace {

FirmwareImageHeader sampleHeader()
{
  FirmwareImageHeader h;
  h.loadAddress = 0x900000;
  h.family = 5;
  h.kind = FirmwareImageHeader::Application;
  h.cpuText = "PPC855T";
  h.firstText = "10-04217";
  h.secondText = "Veldra Q app";
  h.buildDate = "01.02.2009";
  return h;
}

} // namespace

TEST(FirmwareHeader, FixedPlacesAndCrcOfTheFormat)
{
  EXPECT_EQ(crc32Ieee("123456789"), 0xCBF43926u) << "the standard check value";
  const QByteArray image = FirmwareImageHeader::makeImage(sampleHeader(), "payload");
  // The header takes 512 bytes and the payload seven more, 519 in all, so payload byte n lies at
  // offset 512 + n.
  ASSERT_EQ(image.size(), 512 + 7);
  // The classic .blk reading: load address and header word 512 up front.
  EXPECT_EQ(qFromLittleEndian<uint32_t>(image.constData()), 0x900000u);
  EXPECT_EQ(qFromLittleEndian<uint32_t>(image.constData() + 4), 512u);
  // The length 8 is spelled out because a QByteArray made from the literal alone would stop at the
  // NUL and hold only seven bytes.
  EXPECT_EQ(image.mid(8, 8), QByteArray("TZFWIMG\0", 8));
  EXPECT_EQ(image.mid(32, 8), QByteArray("PPC855T\0", 8));

  // Starts at a failure value, so None afterwards shows that a successful parse writes the result
  // too.
  FirmwareFileError error = FirmwareFileError::BadMagic;
  const auto parsed = parseFirmwareHeader(image, &error);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(error, FirmwareFileError::None);
  EXPECT_EQ(parsed->family, 5);
  EXPECT_EQ(parsed->payloadLength, 7u);
  EXPECT_EQ(parsed->firstText, QByteArray("10-04217"));
  EXPECT_EQ(parsed->buildDate, QByteArray("01.02.2009"));
}

TEST(FirmwareHeader, DamageIsNamed)
{
  const QByteArray image = FirmwareImageHeader::makeImage(sampleHeader(), "payload");
  // Offset 9 lies in the magic (bytes 8 to 15) and offset 16 in the format version, which have
  // errors of their own; changes at 18 and 40 are reported through the header checksum.
  const struct
  {
    int offset;
    FirmwareFileError expected;
  } cases[] = {{9, FirmwareFileError::BadMagic},
               {16, FirmwareFileError::BadFormatVersion},
               {18, FirmwareFileError::BadHeaderChecksum},
               {40, FirmwareFileError::BadHeaderChecksum}};
  for (const auto& c : cases) {
    QByteArray damaged = image;
    // XOR with a nonzero value is certain to change the byte: the 'Z' at offset 9 is 0x5A and
    // becomes 0.
    damaged[c.offset] = char(damaged[c.offset] ^ 0x5A);
    FirmwareFileError error = FirmwareFileError::None;
    EXPECT_FALSE(parseFirmwareHeader(damaged, &error)) << c.offset;
    EXPECT_EQ(error, c.expected) << c.offset;
  }
  FirmwareFileError error = FirmwareFileError::None;
  // 100 bytes cannot hold the 512-byte header, so the length is reported before any field is
  // judged.
  EXPECT_FALSE(parseFirmwareHeader(image.left(100), &error));
  EXPECT_EQ(error, FirmwareFileError::TooShort);
}

class FirmwareFiles : public ServiceToolTest
{
protected:
  // Writes an intact image and returns its path; tests that need a broken file read the bytes back
  // and store a changed copy under another name.
  QString image(const QString& name, const FirmwareImageHeader& header, const QByteArray& payload)
  {
    const QString path = inFolder(name);
    writeFile(path, FirmwareImageHeader::makeImage(header, payload));
    return path;
  }
};

TEST_F(FirmwareFiles, CpuTypeFamilyAndTextsFillTheBuffers)
{
  const QString path = image(QStringLiteral("app.blk"), sampleHeader(), "x");
  std::array<char, 9> cpu;
  std::array<char, 31> first, second;
  // With blanks throughout there is no NUL yet, so the string comparisons below succeed only if
  // the function writes the terminator itself. "PPC855T" uses indexes 0 to 6 and its NUL index 7,
  // which leaves index 8 untouched.
  cpu.fill(' ');
  first.fill(' ');
  second.fill(' ');
  EXPECT_EQ(getCpuTypeAndFamilyFromFile(path, cpu, first, second), 5);
  EXPECT_STREQ(cpu.data(), "PPC855T");
  EXPECT_EQ(cpu[8], ' ') << "bytes after the NUL keep the caller's filling";
  EXPECT_STREQ(first.data(), "10-04217");
  EXPECT_STREQ(second.data(), "Veldra Q app");

  const QString notImage = inFolder(QStringLiteral("text.blk"));
  // 600 bytes are more than a header needs, so this file is refused for its content and not for
  // its size.
  writeFile(notImage, QByteArray(600, 'z'));
  EXPECT_EQ(getCpuTypeAndFamilyFromFile(notImage, cpu, first, second), 0);
  // The buffer held "PPC855T" from the first call, so a failed query must empty it and not leave
  // the old text.
  EXPECT_STREQ(cpu.data(), "");
  EXPECT_EQ(getCpuTypeAndFamilyFromFile(inFolder(QStringLiteral("missing.blk")), cpu, first, second), 0);
}

TEST_F(FirmwareFiles, BootOrApplication)
{
  FirmwareImageHeader h = sampleHeader();
  h.family = 7;
  h.kind = FirmwareImageHeader::BootLoader;
  EXPECT_EQ(getAppBootTypeFromFile(image(QStringLiteral("boot.blk"), h, "b")), 1);
  h.kind = FirmwareImageHeader::Application;
  EXPECT_EQ(getAppBootTypeFromFile(image(QStringLiteral("app.blk"), h, "a")), 2);
  h.kind = FirmwareImageHeader::Packaged;
  // 0 stands for a packaged image as well as for a file that is missing, so a caller cannot tell
  // the two apart by this result.
  EXPECT_EQ(getAppBootTypeFromFile(image(QStringLiteral("pkg.prx"), h, "p")), 0);
  EXPECT_EQ(getAppBootTypeFromFile(inFolder(QStringLiteral("missing.blk"))), 0);
}

TEST_F(FirmwareFiles, PackagedFilesAreCheckedWhole)
{
  FirmwareImageHeader h = sampleHeader();
  h.family = 7;
  h.kind = FirmwareImageHeader::Packaged;
  const QString good = image(QStringLiteral("good.prx"), h, QByteArray(1000, 'p'));
  // Preset to a value that no payload has, so the 1000 below must come from the call.
  int32_t length = -1;
  EXPECT_EQ(isValidPrxPackagedFile(good, 1, 1, length), 0);
  EXPECT_EQ(length, 1000);

  QByteArray bytes = readFile(good);
  // Offset 700 is payload byte 188, past the header, so the header still parses and the payload
  // checksum is what fails.
  bytes[700] = 'q';
  const QString corrupt = inFolder(QStringLiteral("corrupt.prx"));
  writeFile(corrupt, bytes);
  EXPECT_EQ(isValidPrxPackagedFile(corrupt, 1, 1, length), int32_t(FirmwareFileError::BadPayloadChecksum));
  // A failed check resets the length, which was 1000 after the good file.
  EXPECT_EQ(length, 0);

  const QString cut = inFolder(QStringLiteral("cut.prx"));
  // 900 bytes keep the header whole but leave 388 of the 1000 payload bytes it announces.
  writeFile(cut, readFile(good).left(900));
  EXPECT_EQ(isValidPrxPackagedFile(cut, 1, 1, length), int32_t(FirmwareFileError::BadLength));

  // The file keeps the .prx ending; the kind in the header decides, not the name.
  h.kind = FirmwareImageHeader::Application;
  EXPECT_EQ(isValidPrxPackagedFile(image(QStringLiteral("app.prx"), h, "a"), 1, 1, length),
            int32_t(FirmwareFileError::NotPackaged));
  EXPECT_EQ(isValidPrxPackagedFile(inFolder(QStringLiteral("none.prx")), 1, 1, length),
            int32_t(FirmwareFileError::CannotOpen));
}

TEST_F(FirmwareFiles, DetailsTextInEitherCase)
{
  std::array<char, 500> details;
  details.fill(' ');
  EXPECT_EQ(queryFileFirmwareDetails(image(QStringLiteral("app.blk"), sampleHeader(), "abc"), details), 0);
  const QByteArray text(details.data());
  EXPECT_TRUE(text.contains("PPC855T")) << text.constData();
  EXPECT_TRUE(text.contains("10-04217"));
  EXPECT_TRUE(text.contains("01.02.2009"));

  EXPECT_EQ(queryFileFirmwareDetails(inFolder(QStringLiteral("none.blk")), details),
            int32_t(FirmwareFileError::CannotOpen));
  // A failed query still leaves a readable text in the buffer, so callers can show it without
  // looking at the result first.
  EXPECT_FALSE(QByteArray(details.data()).isEmpty());

  std::array<char, 8> tiny;
  queryFileFirmwareDetails(inFolder(QStringLiteral("none.blk")), tiny);
  // The text for a missing file is longer than seven characters, so it is cut and the last byte is
  // kept for the NUL.
  EXPECT_EQ(tiny[7], '\0') << "a short buffer is filled, never overrun";
}

TEST(FirmwareNumbers, TypeIsTheLeadingTwoDigits)
{
  // Exactly two digits and a dash are needed after an optional blank: "03-77" gives 3, while "9-1"
  // has one digit and "1004217" no dash, and both give 0.
  const struct
  {
    const char* number;
    int type;
  } cases[] = {{"10-04217", 10}, {" 14-1", 14}, {"03-77", 3}, {"9-1", 0},
               {"1004217", 0},   {"", 0},       {"AB-12", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(getTypeFromFirmwareNumber(QString::fromLatin1(c.number)), c.type) << c.number;
}

TEST_F(FirmwareFiles, ProfileReaderFillsTheBuffer)
{
  const QString path = inFolder(QStringLiteral("x.ini"));
  writeFile(path, "[LANGUAGE]\nLanguageFile=english.ctl\nLong=" + QByteArray(400, 'a') + "\n");
  std::array<char, 256> buffer;
  buffer.fill(' ');
  EXPECT_EQ(GetPrivateProfileString2("LANGUAGE", "LanguageFile", "dflt", buffer, path), 11);
  EXPECT_STREQ(buffer.data(), "english.ctl");
  EXPECT_EQ(GetPrivateProfileString2("LANGUAGE", "Missing", "dflt", buffer, path), 4);
  EXPECT_STREQ(buffer.data(), "dflt");
  // The value has 400 characters; a buffer of 256 takes 255 of them and the NUL, and the result
  // counts only the characters.
  EXPECT_EQ(GetPrivateProfileString2("LANGUAGE", "Long", "", buffer, path), 255);
  EXPECT_EQ(GetPrivateProfileString2("LANGUAGE", "x", "d", std::span<char>(), path), 0);
  EXPECT_EQ(GetPrivateProfileString2("A", "b", "dflt", buffer, inFolder(QStringLiteral("none"))), 4);
}

// A result of 1 means refused. Four parts are required, no fewer and no more, so "1.2.3.4.5" is
// not accepted for its first four.
TEST(PppRoute, TextWithoutAnAddressIsRefused)
{
  for (const char* text : {"", "Port 24672", "scale.example", "10.1.2", "1.2.3.4.5"})
    EXPECT_EQ(QSeriesPPPRouteAdd(QString::fromLatin1(text)), 1) << text;
}
