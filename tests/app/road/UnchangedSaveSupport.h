// What the tests of an unchanged open and save share: a combined system data
// file of generation 00400 with system records of every kind, logos with
// reserved marks and nutrient definitions, the editors set to a generation,
// and two data files compared by what they hold (block files block by block,
// database files table by table, XML files byte by byte), with the header
// clock fixed so that files written apart compare.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/logo/LogoFamily.h"
#include "convert/system/SystemFamily.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/logo/LogoTestSupport.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace unchangedsave {

// A name of the generation for the tests' traces.
inline std::string GenerationName(int generation)
{
  const char* name = GetAVersionShort(generation, VERTYPE_VERSION);
  return name ? name : std::to_string(generation);
}

// Every header written while it lives takes the same time.
class FixedHeaderClock {
public:
  FixedHeaderClock() { CDCUFile::SetHeaderClock(&Noon); }
  ~FixedHeaderClock() { CDCUFile::SetHeaderClock(nullptr); }
  FixedHeaderClock(const FixedHeaderClock&) = delete;
  FixedHeaderClock& operator=(const FixedHeaderClock&) = delete;

private:
  static std::tm Noon()
  {
    std::tm at{};
    at.tm_year = 126;
    at.tm_mon = 3;
    at.tm_mday = 7;
    at.tm_hour = 12;
    return at;
  }
};

// The editors' generation, as the set-up sheet stores it; the editors read
// it when the program starts.
inline void SetEditorsGeneration(int generation)
{
  WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
}

// The nutrient definitions of the sample: the placeholder 0 and three.
inline std::vector<sysdata::NUTRIENT_STRUCT> SampleNutrients()
{
  std::vector<sysdata::NUTRIENT_STRUCT> nutrients(4);
  const char* names[] = {"Dummy", "Energy", "Fat", "Salt"};
  for (std::size_t n = 0; n < nutrients.size(); ++n) {
    tztest::Put(nutrients[n].name, names[n]);
    nutrients[n].unitsCode = static_cast<BYTE>(n % 4);
    nutrients[n].decimalPlaces = static_cast<BYTE>(n % 3);
    nutrients[n].rda = static_cast<DWORD>(100 * n);
  }
  return nutrients;
}

// The logos of the sample, in reference order: ordinary ones, and a
// safe-handling mark and a large nutrition panel at references of their own.
inline std::vector<CLogoBmp> SampleLogos()
{
  return {
    tztest::MakeLogo(1, 1, "header.bmp", tztest::MakeBitmap(40, 20, 1, 1)),
    tztest::MakeLogo(3, 0, "plain.bmp", tztest::MakeBitmap(24, 16, 1, 2)),
    tztest::MakeLogo(12, 16, "safe.bmp", tztest::MakeBitmap(16, 16, 1, 4)),
    tztest::MakeLogo(99, 4, "panel.bmp", tztest::MakeBitmap(32, 32, 1, 3)),
  };
}

// A combined system data file of 00400 written at path by the families
// themselves: the system records of every kind (a second AI table whose
// number is no number among them), logos and nutrient definitions. No PLU
// records: the product editor's own tests compare them. False when it was
// not written.
inline bool Write00400SystemFile(const std::string& path)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(gen::k00400);
  if (!converter)
    return false;
  converter->Initialise(gen::k00400, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('S', 0, gen::k00400);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* system = dynamic_cast<CSIS_00002*>(converter->GetSystemBaseClass());
  auto* logos = dynamic_cast<CLGO_00001*>(converter->GetFamily(FamilySlot::Logos));
  if (!system || !logos)
    return false;
  system->Data() = tztest::SampleSystem(gen::k00400);
  system->Data().carcassSecondAI.push_back(tztest::AI("K0", "Second"));
  system->Data().nutrients = SampleNutrients();
  logos->FillLogoBucket(SampleLogos());
  return system->OpenFileToSaveTo(path.c_str(), nullptr, 0) == 1;
}

// The front door's conversion of in to generation (of the same line) at
// out; the same generation rewrites the file.
inline bool FrontDoorConversion(const std::string& in, const std::string& out, int generation,
                                const char* kinds = "S")
{
  CFileConvert convert(in, out, generation, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  return convert.Create(1, kinds) == 1;
}

// Whether a comparison takes in the label formats, which the label designer
// writes (its own tests compare them).
enum class LabelFormats { In, Out };

// An XML file's text without its label format section.
inline std::string WithoutLabelFile(std::string text)
{
  const std::size_t from = text.find("<LabelFile>");
  const std::size_t to = text.find("</LabelFile>");
  if (from != std::string::npos && to != std::string::npos)
    text.erase(from, to + std::string("</LabelFile>").size() - from);
  return text;
}

// A logo line of a block file as the bytes it carries: its length and the
// groups those need. Written from a logo image or from a stored area, the
// same bytes take one group more or less (both read back alike).
inline std::string LogoLineBytes(std::string line)
{
  if (line.empty())
    return line;
  const std::size_t bytes = static_cast<std::size_t>((line[0] - 32) & 0x3F);
  line.resize(std::min(line.size(), 1 + (bytes + 2) / 3 * 4));
  return line;
}

// What a data file holds, as text a failure can show: a block file's type,
// version and blocks, a database file's tables and rows, an XML file's bytes.
inline std::string Contents(const std::string& path, LabelFormats formats = LabelFormats::In)
{
  std::ostringstream out;
  char kind = 0;
  const int version = GetFileVersionIndex(path, "ABCDEFGLPS", &kind, nullptr);
  out << "version " << version << " kind " << kind << "\n";
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    return "(missing)";
  const QByteArray start = file.peek(16);
  if (start.startsWith("SQLite format 3")) {
    file.close();
    const tztest::DatabaseFile database = tztest::ReadDatabase(path);
    out << "type " << int{database.type} << "\n";
    for (const std::string& table : database.tables) {
      if (formats == LabelFormats::Out && table == "Label Format Data")
        continue;
      const auto rows = database.rows.find(table);
      out << "table " << table << ": " << (rows == database.rows.end() ? 0 : rows->second.size()) << " rows\n";
      if (rows == database.rows.end())
        continue;
      for (const tztest::DatabaseRow& row : rows->second) {
        out << "  " << row.command << "/" << row.cvn << ":";
        for (const BYTE byte : row.data)
          out << ' ' << int{byte};
        out << "\n";
      }
    }
    return out.str();
  }
  if (start.startsWith("<?xml") || start.startsWith("<")) {
    const std::string text = file.readAll().toStdString();
    out << (formats == LabelFormats::Out ? WithoutLabelFile(text) : text);
    return out.str();
  }
  file.close();
  const tztest::BlockFileContent content = tztest::ReadBlockFile(path);
  out << "result " << content.result << " type " << content.fileType << " " << content.versionName << "\n";
  for (const tztest::TestCodec::Block& block : content.blocks) {
    if (formats == LabelFormats::Out && block.type == 'B')
      continue;
    std::string data = block.type == 'Q' ? LogoLineBytes(block.data) : block.data;
    for (char& c : data)
      if (c == '\0')
        c = '|';
    out << static_cast<char>(block.type) << ":" << data << "\n";
  }
  return out.str();
}

// The first lines in which two contents differ, for a failure.
inline std::string FirstDifferences(const std::string& a, const std::string& b, int most = 6)
{
  std::istringstream x(a);
  std::istringstream y(b);
  std::string left;
  std::string right;
  std::ostringstream out;
  int line = 0;
  int shown = 0;
  for (;;) {
    const bool more = static_cast<bool>(std::getline(x, left));
    const bool moreToo = static_cast<bool>(std::getline(y, right));
    if (!more && !moreToo)
      break;
    ++line;
    if (left == right)
      continue;
    out << "line " << line << ":\n  saved:      " << left.substr(0, 300) << "\n  front door: " << right.substr(0, 300)
        << "\n";
    if (++shown == most)
      break;
    if (!more || !moreToo)
      break;
  }
  return out.str();
}

// The two files hold the same.
inline ::testing::AssertionResult SameContents(const std::string& saved, const std::string& frontDoor,
                                               LabelFormats formats = LabelFormats::In)
{
  const std::string a = Contents(saved, formats);
  const std::string b = Contents(frontDoor, formats);
  if (a == b)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << FirstDifferences(a, b);
}

} // namespace unchangedsave
