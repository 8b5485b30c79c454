// The small forms the system-data sections share.
#include "convert/systemxml/SystemXmlFields.h"

#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

namespace sysxml {

// The text goes out through c_str(), so whatever follows a NUL inside it is not written. The label
// must be the one ReadScaleText passes.
void WriteScaleText(CXmlWriter& writer, const char* element, const std::string& text)
{
  writer.Attribute(element, xmlValStr, text.c_str(), xmlKwUnicodeLabel);
}

std::string ReadScaleText(const CXmlReader& reader, const char* attribute, std::size_t maxChars)
{
  return reader.Attribute(attribute, static_cast<int>(maxChars), xmlKwUnicodeLabel);
}

void WriteDayMonthYear(CXmlWriter& writer, const char* element, WORD day, WORD month, WORD year)
{
  writer.StartElement(element);
  writer.Attribute(names::xmlDayStr, static_cast<int>(day));
  writer.Attribute(names::xmlMonthStr, static_cast<int>(month));
  writer.Attribute(names::xmlYearStr, static_cast<int>(year));
  writer.EndElement();
}

// The parameter lowest serves as both default and lower limit for day and month. With lowest 1, an
// element that holds only Year 2010 gives 1, 1, 2010; with lowest 0 it gives 0, 0, 2010.
void ReadDayMonthYear(const CXmlReader& reader, WORD& day, WORD& month, WORD& year, WORD lowest)
{
  reader.Attribute(names::xmlDayStr, day, lowest, lowest, kLastDay);
  reader.Attribute(names::xmlMonthStr, month, lowest, lowest, kLastMonth);
  reader.Attribute(names::xmlYearStr, year, WORD{0}, WORD{0}, WORD{65535});
}

} // namespace sysxml
