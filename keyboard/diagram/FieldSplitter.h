// Cuts a line of the diagram text forms into fields at one separator. Every
// piece is kept, empty ones too, so n separators always give n + 1 fields.
// Numbers are read in the C locale: the text forms are files, not user input.
#pragma once
#include "Tz418L2_export.h"

#include <string>
#include <vector>

class TZ418L2_EXPORT CFieldSplitter {
public:
  CFieldSplitter(const std::string& text, char separator);

  int GetSize() const { return static_cast<int>(m_fields.size()); }
  // An index outside the fields gives an empty text, 0 or 0.0.
  std::string GetAt(int index) const;
  // Leading digits as by atoi; 0 when the field holds no number.
  int GetInt(int index) const;
  // Leading number as by strtod in the C locale; 0.0 when none.
  double GetDouble(int index) const;

  // The same reading for any text, for forms that hold a single number.
  static int ToInt(const std::string& text);
  static double ToDouble(const std::string& text);

private:
  std::vector<std::string> m_fields;
};
