// The small forms every system-data section writes and reads: a scale text
// as a child element's Val attribute, a text attribute into a fixed field,
// and a day, month and year as the attributes of one element.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/XmlProjection.h"
#include "convert/system/FixedFields.h"
#include "platform/xml/XmlNames.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

class CXmlReader;
class CXmlWriter;

namespace sysxml {

// A child element holding the text as its Val attribute (scale text).
TZ418CNV_EXPORT void WriteScaleText(CXmlWriter& writer, const char* element, const std::string& text);
// A scale-text attribute of at most maxChars characters.
TZ418CNV_EXPORT std::string ReadScaleText(const CXmlReader& reader, const char* attribute, std::size_t maxChars);
// A scale-text attribute into a fixed field: at most maxChars characters
// (the field less its NUL when 0), cut to the field.
template <class C, std::size_t N>
void ReadScaleField(const CXmlReader& reader, const char* attribute, C (&field)[N], std::size_t maxChars = 0)
{
  sysdata::CopyText(field, ReadScaleText(reader, attribute, maxChars != 0 ? maxChars : N - 1));
}
// A fixed field as ReadScaleField reads back what WriteScaleText (or a scale
// text attribute) writes of it, worked out without the document: for the
// passes in memory that hand a section's entries on beside it.
template <std::size_t N>
void ScaleFieldAsRead(char (&field)[N])
{
  // The whole field: the read cuts it at its first NUL, one look for it.
  reclayout::XmlFieldThroughFile(std::string_view(field, N), N - 1, xmlKwUnicodeLabel, field, N);
}

// The highest day and month a date's attributes read.
inline constexpr WORD kLastDay = 31;
inline constexpr WORD kLastMonth = 12;

// An element with the attributes Day, Month and Year.
TZ418CNV_EXPORT void WriteDayMonthYear(CXmlWriter& writer, const char* element, WORD day, WORD month, WORD year);
// Its attributes: day lowest..kLastDay, month lowest..kLastMonth (lowest
// also the default of both), year 0..65535 (default 0).
TZ418CNV_EXPORT void ReadDayMonthYear(const CXmlReader& reader, WORD& day, WORD& month, WORD& year, WORD lowest);

} // namespace sysxml
