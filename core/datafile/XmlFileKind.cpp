/*
 * Tells two kinds of XML file apart by the root element and fills an XMLFILEKIND from that
 * element's attributes. ReadXmlFileKind moves the reader to the root and hands it over, still
 * standing there, to KeyLayoutKind or DataFileKind; both read attributes of the current node, so
 * the reader must not move on in between. A missing required attribute or an unknown root gives
 * the default result, fileFormatOther.
 */
#include "core/datafile/XmlFileKind.h"

#include "core/datafile/DataKindName.h"
#include "platform/vertz418/VersionTables.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"

#include <libxml/xmlreader.h>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace {

std::string TrimRight(std::string text)
{
  // isspace is undefined for negative values, which a plain char outside ASCII can have, hence the
  // cast.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  return text;
}

// The keyboard designer writes the letter as its character code ("71").
char KeyLayoutLetter(const std::string& fileType)
{
  // Digits are tested first, so "71" becomes 'G' while a lone "7" is code 7, not the character
  // '7'; codes outside 1 to 127 give 0.
  if (!fileType.empty() && fileType.find_first_not_of("0123456789") == std::string::npos) {
    const long code = std::strtol(fileType.c_str(), nullptr, 10);
    return code > 0 && code < 128 ? static_cast<char>(code) : 0;
  }
  if (fileType.size() == 1)
    return fileType[0];
  return CXmlReader::FileTypeFromXMLFileType(fileType.c_str());
}

// Scale type of the keyboard designer's family names.
int KeyLayoutScaleType(const std::string& family)
{
  // The position in the list is the scale type, so the order matters: "HN Family Scale" gives 1.
  static const char* const kFamilies[] = {"Q Series Scale", "HN Family Scale", "LK Family Scale"};
  for (int type = 0; type < 3; ++type)
    if (family == kFamilies[type])
      return type;
  const int type = GetScaleTypeFromString(family.c_str());
  return type >= 0 ? type : kNoScaleFamily;
}

XMLFILEKIND KeyLayoutKind(const CXmlReader& reader)
{
  const auto fileType = reader.FindAttribute("FileType");
  const auto version = reader.FindAttribute("Version");
  const auto family = reader.FindAttribute("FamilyName");
  if (!fileType || !version || !family)
    return {};
  XMLFILEKIND kind;
  kind.format = fileFormatKeyLayout;
  kind.dataKind = KeyLayoutLetter(*fileType);
  kind.kindName = GetDataKindName(kind.dataKind);
  // Trimmed before the scale type is looked up, as the listed family names are compared exactly.
  kind.family = TrimRight(*family);
  kind.version = *version;
  kind.scaleType = KeyLayoutScaleType(kind.family);
  return kind;
}

XMLFILEKIND DataFileKind(const CXmlReader& reader)
{
  if (!reader.IsValidNameSpace())
    return {};
  const auto protocol = reader.FindAttribute(xmlProtocolStr);
  const auto family = reader.FindAttribute(xmlFamilyNameStr);
  const auto fileType = reader.FindAttribute(xmlFileTypeStr);
  if (!protocol || !family || !fileType || CheckForValidProductName(family->c_str()) < 0)
    return {};
  XMLFILEKIND kind;
  kind.format = fileFormatXmlData;
  kind.dataKind = CXmlReader::FileTypeFromXMLFileType(fileType->c_str());
  kind.kindName = GetDataKindName(kind.dataKind);
  kind.family = *family;
  const auto version = reader.FindAttribute(xmlVersionStr);
  // A missing or empty version attribute falls back to the protocol, which is known to be present
  // here.
  kind.version = version && !version->empty() ? *version : *protocol;
  kind.scaleType = GetScaleTypeFromString(family->c_str());
  return kind;
}

} // namespace

XMLFILEKIND ReadXmlFileKind(const std::string& path)
{
  CXmlReader reader;
  if (!reader.Open(path.c_str(), "UTF-8", 0))
    return {};
  while (reader.ReadNextNode() == CXmlReader::kNodeRead) {
    if (reader.GetNodeType() != XML_READER_TYPE_ELEMENT)
      continue;
    const std::string root = reader.GetValidElementName();
    if (root == kKeyLayoutRootStr)
      return KeyLayoutKind(reader);
    if (root == xmlRootStr)
      return DataFileKind(reader);
    // The first element is the root, so a foreign one settles the answer without reading further.
    return {};
  }
  return {};
}

fileFormat IsValidXML(const std::string& path)
{
  return ReadXmlFileKind(path).format;
}
