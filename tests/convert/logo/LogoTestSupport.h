// What the logo tests share: a converter of a version index with its logo
// family, monochrome bitmaps of any size, sample logos, and readers of the
// files a save leaves.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/Generations.h"
#include "convert/logo/LogoDatabaseFamily.h"
#include "convert/logo/LogoXmlFamily.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "tests/convert/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

// A Windows bitmap file: 14-byte file header, 40-byte info header, two
// colours, rows padded to whole words. The pixels follow seed.
inline std::vector<BYTE> MakeBitmap(int width, int height, int bitsPerPixel = 1, int seed = 0)
{
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
  const std::size_t colours = bitsPerPixel <= 8 ? (std::size_t{1} << bitsPerPixel) : 0;
  const std::size_t offset = 14 + 40 + colours * 4;
  const std::size_t size = offset + stride * static_cast<std::size_t>(height);
  std::vector<BYTE> bmp(size, 0);
  const auto put16 = [&](std::size_t at, unsigned v) {
    bmp[at] = BYTE(v);
    bmp[at + 1] = BYTE(v >> 8);
  };
  const auto put32 = [&](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
      bmp[at + i] = BYTE(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<unsigned>(size));
  put32(10, static_cast<unsigned>(offset));
  put32(14, 40);
  put32(18, static_cast<unsigned>(width));
  put32(22, static_cast<unsigned>(height));
  put16(26, 1);
  put16(28, static_cast<unsigned>(bitsPerPixel));
  put32(34, static_cast<unsigned>(stride * static_cast<std::size_t>(height)));
  if (colours >= 2)
    put32(54 + 4, 0x00FFFFFF);
  for (std::size_t i = offset; i < size; ++i)
    bmp[i] = static_cast<BYTE>((i * 7 + static_cast<std::size_t>(seed) * 31) & 0xFF);
  return bmp;
}

inline CLogoBmp MakeLogo(BYTE reference, BYTE usage, const std::string& description, std::vector<BYTE> image)
{
  CLogoBmp logo;
  logo.Reference = reference;
  logo.Usage = usage;
  logo.Description = description;
  logo.SetContents(image);
  return logo;
}

inline std::unique_ptr<LOGOAREA> MakeArea(BYTE reference, BYTE usage, const std::string& description,
                                          const std::vector<BYTE>& image)
{
  auto area = std::make_unique<LOGOAREA>();
  area->Head.Reference = reference;
  area->Head.Usage = usage;
  logo::SetDescription(area->Head, description);
  if (!image.empty())
    std::memcpy(area->Image, image.data(), std::min(image.size(), logo::kAreaImageBytes));
  return area;
}

// Two ordinary logos (a receipt header and footer), both nutrition panels
// and the safe-handling mark, at the references a 00330 file keeps them.
inline std::vector<CLogoBmp> SampleLogos()
{
  return {
    MakeLogo(0, logo::kUsageReceiptHeader, "Header", MakeBitmap(64, 8, 1, 1)),
    MakeLogo(1, logo::kUsageReceiptFooter, "Footer", MakeBitmap(100, 5, 1, 2)),
    MakeLogo(10, logo::kUsageLargeNutrition, "Large panel", MakeBitmap(200, 3, 1, 3)),
    MakeLogo(11, logo::kUsageSmallNutrition, "Small panel", MakeBitmap(120, 4, 1, 4)),
    MakeLogo(12, logo::kUsageSafeHandling, "Safe handling", MakeBitmap(32, 2, 1, 5)),
  };
}

// A logo as the tests compare them: head and image.
struct LogoSeen {
  int reference = 0;
  int usage = 0;
  std::string description;
  std::vector<BYTE> image;

  bool operator==(const LogoSeen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const LogoSeen& logo)
{
  return os << "{ref " << logo.reference << ", usage " << logo.usage << ", \"" << logo.description << "\", "
            << logo.image.size() << " bytes}";
}

inline LogoSeen Seen(const CLogoBmp& logo)
{
  return {logo.Reference, logo.Usage, logo.Description,
          std::vector<BYTE>(logo.Contents().begin(), logo.Contents().end())};
}

inline LogoSeen Seen(const LOGOAREA& area)
{
  const auto image = logo::AreaImage(area);
  return {area.Head.Reference, area.Head.Usage, logo::DescriptionText(area.Head),
          std::vector<BYTE>(image.begin(), image.end())};
}

// What a family holds: its map when it has logos there, else its areas.
inline std::vector<LogoSeen> Held(const CLGO_00001& family)
{
  std::vector<LogoSeen> held;
  if (!family.GetLogoMap().empty()) {
    for (const auto& [key, logo] : family.GetLogoMap())
      held.push_back(Seen(*logo));
    return held;
  }
  for (const auto& area : family.GetAreas())
    held.push_back(Seen(*area));
  return held;
}

inline std::vector<LogoSeen> Seen(const std::vector<CLogoBmp>& logos)
{
  std::vector<LogoSeen> seen;
  for (const CLogoBmp& logo : logos)
    seen.push_back(Seen(logo));
  return seen;
}

// One row of "Logo Data" and the file's version details.
struct LogoRow {
  short command = 0;
  short cvn = 0;
  std::string endian;
  short srcId = 0;
  short destId = 0;
  short status = 0;
  LONG dataSize = 0;
  std::vector<BYTE> data;
};

struct LogoFile : DatabaseVersionDetails {
  bool read = false;
  std::vector<LogoRow> rows;
};

inline LogoFile ReadLogoFile(const std::string& path)
{
  LogoFile out;
  out.read = ReadDatabaseTable(path, CLGO_P4000::LogoFileStr, out, [&out](const CFCRecordset& row) {
    out.rows.push_back(LogoRow{row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID,
                               row.m_nStatus, row.m_lDataSize, row.m_Data});
  });
  return out;
}

// A "Logo Data" file of the version index with the rows given as they are.
inline void WriteLogoFile(const std::string& path, int versionIndex, const std::vector<LogoRow>& rows)
{
  WriteDatabaseTable(path, 'L', versionIndex, CLGO_P4000::LogoFileStr, rows);
}

// Hands the blocks of a block file to a converter as the front door does: a
// block the converter refuses ends the read (kRejected).
inline int LoadLogoBlocks(CConv_00001& converter, const std::string& path, int convert)
{
  class Loader : public TestCodec {
  public:
    CConv_00001* converter = nullptr;
    int convert = 0;
    bool refused = false;
    int CheckHeader() override { return UploadFiles(GetBlockBuffer() + 55); }
    int UploadFiles(BYTE* block) override
    {
      refused = false;
      const int result = CDCUFile::UploadFiles(block);
      return result == 0 && refused ? kRejected : result;
    }
    void LoadDataBlock(BYTE* data, BYTE type) override
    {
      if (!converter->LoadDataBlock(0, type, data, GetReceivedLengthFrom(data),
                                    static_cast<int>(GetCurrentBlockVersion()), convert))
        refused = true;
    }
  };
  CFile file;
  if (!file.Open(path, CFile::modeRead))
    return -1;
  Loader loader;
  loader.converter = &converter;
  loader.convert = convert;
  loader.SetOutputFile(file, nullptr, 0);
  return loader.LoadDCUFileFromDisk();
}

// The blocks of a block file as "type letter, data".
inline std::vector<std::string> BlockTexts(const std::string& path)
{
  std::vector<std::string> texts;
  for (const TestCodec::Block& block : ReadBlockFile(path).blocks)
    texts.push_back(std::string(1, static_cast<char>(block.type)) + block.data);
  return texts;
}

// A converter of a version index, initialised, with its logo family.
class LogoFixture : public CodecFiles {
protected:
  // Q series unless an action says otherwise; output byte order 'N'.
  CConv_00001& Converter(int index, int action = 0, char byteOrder = 'N')
  {
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('L', 0, index);
    m_converter->SetOutputParamsAll(byteOrder, nullptr, 0);
    return *m_converter;
  }

  template <class Family = CLGO_00001>
  Family& Logos(int index, int action = 0, char byteOrder = 'N')
  {
    auto* logos = dynamic_cast<Family*>(Converter(index, action, byteOrder).GetLogoBaseClass());
    if (logos == nullptr)
      throw std::runtime_error("no logo family of the expected class");
    return *logos;
  }

  // A fresh family of index holding logos in its map.
  template <class Family = CLGO_00001>
  Family& WithMap(int index, const std::vector<CLogoBmp>& logos, int action = 0)
  {
    Family& family = Logos<Family>(index, action);
    family.FillLogoBucket(logos);
    return family;
  }

  // A fresh family of index holding logos in its area array.
  template <class Family = CLGO_00001>
  Family& WithAreas(int index, const std::vector<CLogoBmp>& logos, int action = 0)
  {
    Family& family = Logos<Family>(index, action);
    for (const CLogoBmp& logo : logos) {
      const std::vector<BYTE> image(logo.Contents().begin(), logo.Contents().end());
      family.AddArea(MakeArea(logo.Reference, logo.Usage, logo.Description, image));
    }
    return family;
  }

  // The logos a block file of index holds, read by a fresh family of the
  // reading index (convert: the file is of the generation before).
  std::vector<LogoSeen> ReadBack(const std::string& path, int readingIndex, int convert = 0)
  {
    m_reader = CreateConverter(readingIndex);
    m_reader->Initialise(readingIndex, 0, 0, 0, CConv_00001::kAllDataKinds);
    m_reader->SetFileTypeLetter('L');
    EXPECT_EQ(LoadLogoBlocks(*m_reader, path, convert), CDCUFile::kDiskDone);
    return Held(*dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass()));
  }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
  std::unique_ptr<CConv_00001> m_reader;
};

} // namespace tztest
