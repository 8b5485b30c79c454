// The one table of data generations behind VersionTables.h. Private to the
// version-table sources: everything else asks through the functions.
#pragma once

namespace vertz418 {

enum class Storage { BlockFile, Database, Xml };

struct VersionRow {
  const char* code;     // generation code of the converter chain ("00001", "P7501")
  const char* longName; // block-file header version name, at most 15 characters
  const char* version;  // software version text the scale reports
  const char* protocol; // protocol text: 'P' and four digits
  Storage storage;
};

inline constexpr int kVersionRowCount = 33;

// The row of an index; null outside 0..32.
const VersionRow* VersionRowAt(int index);

// Protocol number of a row (the digits of its protocol text).
int RowProtocolNumber(int index);

} // namespace vertz418
