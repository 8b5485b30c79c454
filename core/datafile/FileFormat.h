// The kinds of file that file identification tells apart.
#pragma once

enum fileFormat : int {
  fileFormatFirmwareBlock = 0,   // firmware image: application or boot program
  fileFormatBlockData = 1,       // block data file
  fileFormatDatabase = 2,        // database data file
  fileFormatSpreadsheet = 3,     // spreadsheet workbook
  fileFormatKeyLayout = 4,       // key-layout file (XML, root "TzKeyboardList")
  fileFormatXmlData = 5,         // XML data file
  fileFormatFirmwarePackage = 6, // packaged firmware
  fileFormatOther = 255,         // anything else, bitmaps included
};
