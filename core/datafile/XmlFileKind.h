// Which of our XML files a file is: a key-layout file of the keyboard
// designer or an XML data file, by its root element.
#pragma once
#include "core/datafile/FileFormat.h"
#include "tz418L1_export.h"

#include <string>

// The root element of key-layout files.
inline constexpr const char* kKeyLayoutRootStr = "TzKeyboardList";
// The scale-type answer for a key-layout file of no known family.
inline constexpr int kNoScaleFamily = 255;

struct XMLFILEKIND {
  fileFormat format = fileFormatOther;
  char dataKind = 0;
  std::string kindName; // translated name of the data kind
  std::string family;   // family or product name, trailing blanks removed
  std::string version;  // version text
  int scaleType = -1;
};

// Reads the root element of the file at path. A key-layout file needs its
// "FileType", "Version" and "FamilyName" attributes; an XML data file its
// protocol, family and file type attributes in our namespace, with a known
// product as family. Anything else is fileFormatOther, the texts empty.
TZ418L1_EXPORT XMLFILEKIND ReadXmlFileKind(const std::string& path);

// fileFormatKeyLayout, fileFormatXmlData or fileFormatOther.
TZ418L1_EXPORT fileFormat IsValidXML(const std::string& path);
