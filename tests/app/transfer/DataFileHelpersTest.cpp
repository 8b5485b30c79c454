// The send and receive road's helpers: barcode templates, kinds by
// extension, the guarded identification and the naming of received files.
#include "app/transfer/DataFileHelpers.h"

#include "core/datafile/FileDetails.h"
#include "tests/core/datafile/IdentFixtures.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <climits>

namespace {

using tztest::FirmwareDraft;
using tztest::FirmwareImageBytes;

TEST(ApplyBarcodeTemplate, PlacesTheLastDigitsAtTheArticlePositions)
{
  const struct {
    const char* barTemplate;
    ULONGLONG number;
    LONGLONG expected;
  } cases[] = {
    {"AAAA", 42, 42},                                    // padded with zeros
    {"20AAAAAVPPPPPC", 1234567, 345670000000LL},          // last five digits, leading zeros drop
    {"20000VPPPPPC", 99, 0},                              // no 'A'
    {"AAA", 1234567, 567},                                // longer numbers keep their end
    {"AA0AA", 123456, 23045},                             // every position between counts
    {"0AAAAAAA", 0, 0},
    {"AAAAAAAAAAAAAAAAAAAAA", 5, 500},                    // 21 positions: padding stops at 19
    {"AAAAAAAAAAAAAAAAAAAA", ULLONG_MAX, 0},              // beyond the signed range
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyBarcodeTemplate(c.number, c.barTemplate), c.expected) << c.barTemplate << " " << c.number;
}

TEST(GetDataKindFromExtension, KnowsTheTableWhateverTheCase)
{
  const std::pair<const char*, char> cases[] = {
    {"DATA.PLU", 'P'},     {"/x/y/store.Sis", 'S'}, {"m.maf", 'D'},  {"f.fmt", 'F'},   {"totals.xls", 'T'},
    {"l.lgo", 'L'},        {"c.trc", 'B'},          {"n.NUT", 'C'},  {"e.eal", 'E'},   {"w.aod", 'A'},
    {"k.kbd", 'G'},        {"data", 0},             {"data.txt", 0}, {"dir.plu/data", 0}, {"data.plu.bak", 0},
  };
  for (const auto& [path, kind] : cases)
    EXPECT_EQ(GetDataKindFromExtension(path), kind) << path;
  std::size_t count = 0;
  const DataKindExtension* rows = GetDataKindExtensions(count);
  ASSERT_EQ(count, 11U);
  EXPECT_STREQ(rows[0].extension, ".plu");
  EXPECT_STREQ(GetExtensionOfDataKind('S'), ".sis");
  EXPECT_EQ(GetExtensionOfDataKind('Z'), nullptr);
}

TEST(GetLocalDate, FillsTodaysDate)
{
  const QDate before = QDate::currentDate();
  DAYMONTHYEAR date;
  DAYMONTHYEAR& same = GetLocalDate(date);
  const QDate after = QDate::currentDate();
  EXPECT_EQ(&same, &date);
  const QDate got(date.year, date.month, date.day);
  EXPECT_TRUE(got == before || got == after);
}

class DataFileHelpers : public tztest::IdentFiles {};

TEST_F(DataFileHelpers, TheGuardedIdentificationRefusesFirmwareAndOtherKinds)
{
  const std::string system = CodecBlockFile("system.dat", 'S', 0, 9);
  FirmwareDraft application;
  application.version = "v62.00";
  FirmwareDraft odd;
  odd.kind = 9; // neither boot program nor application, still firmware
  const std::string app = Raw("app.bin", FirmwareImageBytes(application));
  const std::string oddImage = Raw("odd.bin", FirmwareImageBytes(odd));
  const std::string text = Raw("notes.dat", std::string(64, 'x'));
  const std::string scrap = Raw("scrap.dat", "short");

  const struct {
    std::string path;
    int expected;
    int result;
  } cases[] = {
    {system, -1, 0},
    {system, 'S', 0},
    {system, 'P', -2},
    {app, -1, -2},
    {oddImage, -1, -2},
    {text, -1, 0},                     // any other file is nothing to refuse...
    {text, 'S', -2},                   // ...unless a data kind is wanted
    {scrap, 'S', kFileDetailsNotRecognised},
    {Path("missing.dat"), -1, kFileDetailsMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " expecting " + std::to_string(c.expected));
    char kind = 0;
    fileFormat format = fileFormatOther;
    EXPECT_EQ(GetFileDetailsChecked(c.path, c.expected, &kind, &format), c.result);
    // The expected kind is held also when the caller does not want the letter.
    EXPECT_EQ(GetFileDetailsChecked(c.path, c.expected, nullptr, nullptr), c.result);
  }
  char kind = 0;
  fileFormat format = fileFormatOther;
  GetFileDetailsChecked(system, -1, &kind, &format);
  EXPECT_EQ(kind, 'S');
  EXPECT_EQ(format, fileFormatBlockData);
}

TEST_F(DataFileHelpers, AReceivedFileIsNamedAfterItsKind)
{
  const std::string bare = CodecBlockFile("data", 'S', 0, 9);
  EXPECT_EQ(AddKindExtension(bare), Path("data.sis"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(bare)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("data.sis"))));

  // Named already, of a series that keeps its name, unknown, or with a file
  // in the way: the name stays.
  const std::string named = CodecBlockFile("other.sis", 'S', 1, 9);
  const std::string lk = CodecBlockFile("lk", 'P', 2, 14);
  const std::string junk = Raw("junk", std::string(64, 'x'));
  const std::string blocked = CodecBlockFile("data", 'S', 0, 9);
  for (const std::string& path : {named, lk, junk, blocked}) {
    EXPECT_EQ(AddKindExtension(path), path);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
  }
}

} // namespace
