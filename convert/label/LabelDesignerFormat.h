// What the label designer hands the conversion library: its format, a label
// with a list of drawing objects, each a position and the attributes of one
// field. Only what the bucket operations read is declared here; the
// designer's own drawing lives with the designer.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/LabelFormat.h"

#include <memory>
#include <vector>

class TZ418CNV_EXPORT CDrawObj {
public:
  virtual ~CDrawObj() = default;
  // Left, top, right, bottom as the designer places the object.
  CRect m_position;
  // Usage, parameter, type, rotation, reserved value and font are read; its
  // rectangle and carried values are not.
  CField m_field;
};

class TZ418CNV_EXPORT CLabelFormat : public CLabel {
public:
  std::vector<std::unique_ptr<CDrawObj>> m_objects; // in the designer's order
};
