// What the label tests build their formats and compare their files with.
#pragma once
#include "convert/label/LabelFormat.h"

#include <fstream>
#include <sstream>
#include <string>

namespace labeltest {

// A field by its file edges: XLeft, YTop, XRight, YBottom.
inline CField Field(BYTE usage, LONG xLeft, LONG yTop, LONG xRight, LONG yBottom, BYTE type = '1',
                    BYTE font = 'D', BYTE parameter = 0)
{
  CField field;
  field.m_nUsage = usage;
  field.m_nType = type;
  field.m_nFont = font;
  field.m_nParameter = parameter;
  field.m_rcField = CRect(xLeft, yBottom, xRight, yTop);
  return field;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace labeltest
