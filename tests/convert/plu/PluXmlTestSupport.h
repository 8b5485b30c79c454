// What the tests of the PLU XML generations share: handlers of a generation,
// sample records that every XML generation carries, documents written by
// hand and the product section of a saved file.
#pragma once
#include "convert/plu/PluXmlFamily.h"
#include "convert/plu/PluXmlLayouts.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlWriter.h"
#include "tests/convert/plu/PluDatabaseTestSupport.h"

#include <cstring>
#include <string>

namespace tztest {

inline constexpr int kIndexP7200 = gen::kP7200;
inline constexpr int kIndexP7300 = gen::kP7300;
inline constexpr int kIndexP7501 = gen::kP7501;
inline constexpr int kIndexP7600 = gen::kP7600;

// The database sample with what the XML generations hold besides: the
// promotion limits of P7200.
inline std::unique_ptr<CPLUItem> SampleXmlRecord(int generation, ULONGLONG number, int seed = 0)
{
  auto item = SampleDatabaseRecord(generation, number, seed);
  PLU_VALUES& v = item->values;
  v.QuantityLimit = 5 + seed;
  v.TransactionLimit = 2;
  reclayout::KeepHeldValues(plu::PluRecordLayout(), v, generation);
  return item;
}

class PluXmlFixture : public PluFixture {
protected:
  CPLU_P7000& Xml(int index, int action = 0)
  {
    auto* handler = dynamic_cast<CPLU_P7000*>(&Plu(index, action));
    if (!handler)
      throw std::runtime_error("no PLU handler of the XML generations");
    return *handler;
  }

  // Saves the handler's bucket through its converter (downgrade: the
  // generation before); the converter's result.
  int SaveTo(const std::string& path, int downgrade = 0)
  {
    return m_converter->OpenFileToSaveTo(path.c_str(), 'P', nullptr, downgrade);
  }
  // Loads a file of the converter's generation (own) or of the one before.
  int LoadFrom(const std::string& path, bool own = true)
  {
    return m_converter->OpenFileToLoadFrom(path.c_str(), 'P', nullptr, own ? 1 : 0);
  }

  // The product section of a saved file, from its start tag to its end tag;
  // empty when it has none.
  static std::string Section(const std::string& path)
  {
    const std::string text = ReadAll(path);
    const std::size_t start = text.find("<ProductFile");
    const std::size_t end = text.find("</ProductFile>");
    if (start == std::string::npos || end == std::string::npos)
      return {};
    return text.substr(start, end + std::strlen("</ProductFile>") - start);
  }

  // A PLU document whose root holds body.
  std::string Document(const std::string& body, const char* name = "in.xml")
  {
    const std::string path = Path(name);
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" FileType=\"" + CXmlWriter::GetXmlFileType('P') + "\">" + body +
                     "</Root>\n");
    return path;
  }
};

} // namespace tztest
