// What the machine-data tests share: a converter of a generation with its
// machine family, the text of 'G' and 'H' blocks from their values, and
// the blocks a save left on disk.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/machine/MachineDatabaseFamily.h"
#include "convert/machine/MachineFamily.h"
#include "tests/convert/WizardTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

inline Bytes DigitsOf(unsigned long long value, int width)
{
  char text[32];
  std::snprintf(text, sizeof text, "%0*llu", width, value);
  return text;
}

// A 'G' block's data: value 0 as 11 digits, the others as 3.
inline Bytes GValues(const std::vector<UINT>& values)
{
  Bytes out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out += DigitsOf(values[i], i == 0 ? 11 : 3);
  return out;
}

// Value 0 a wide number, value i (1..count-1) the number i: a file's values
// whose places show where each one went.
inline std::vector<UINT> Numbered(std::size_t count, UINT first = 2000000001u)
{
  std::vector<UINT> values(count);
  values[0] = first;
  for (std::size_t i = 1; i < count; ++i)
    values[i] = static_cast<UINT>(i);
  return values;
}

// Entries as 3 digits each.
inline Bytes Entries(const std::vector<int>& values)
{
  Bytes out;
  for (int v : values)
    out += DigitsOf(static_cast<unsigned long long>(v), 3);
  return out;
}

// Blocks of one type letter, in file order.
inline std::vector<Bytes> BlocksOf(const BlockFileContent& file, BYTE type)
{
  std::vector<Bytes> out;
  for (const TestCodec::Block& block : file.blocks)
    if (block.type == type)
      out.push_back(block.data);
  return out;
}

// A converter of a version index, initialised, with its machine family.
class MachineFixture : public CodecFiles {
protected:
  // Q series, action 1 (Q to Q) unless told otherwise.
  template <class Family = CMAC_00002>
  Family& Machine(int index, int action = 1, char byteOrder = 'N')
  {
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, action, 0, CConv_00001::kAllDataKinds);
    m_converter->SetHeaderParamsAll('D', 0, index);
    m_converter->SetOutputParamsAll(byteOrder, nullptr, 0);
    auto* family = dynamic_cast<Family*>(m_converter->GetMachineBaseClass());
    if (family == nullptr)
      throw std::runtime_error("no machine family of the expected class");
    return *family;
  }

  // One block of data handed to the converter as a file's block would be.
  bool Feed(BYTE letter, const Bytes& data, int convert)
  {
    std::vector<BYTE> bytes(data.begin(), data.end());
    return m_converter->LoadDataBlock(0, letter, bytes.data(), bytes.size(), 0, convert);
  }

  // The family's save; the file read back.
  BlockFileContent SaveMachine(CMAC_00002& family, int downgrade, const std::string& name = "data.dat")
  {
    EXPECT_EQ(family.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, downgrade), 1);
    return ReadBlockFile(Path(name.c_str()));
  }

  // Every entry of the test's folder, hidden ones included.
  std::set<std::string> FolderEntries() const
  {
    std::set<std::string> names;
    for (const QString& name :
         QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      names.insert(name.toStdString());
    return names;
  }

  RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
};

} // namespace tztest
