// One label format as the conversion library and the label designer share
// it: the label's number, name, size and orientation and its fields, each a
// rectangle in 0.1 mm (y grows towards the label's top) with what it prints,
// a type, a font, a rotation and a usage-specific parameter. Formats travel
// in a bucket keyed by format number; the bucket owns its labels.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Usage codes the library itself acts on.
inline constexpr BYTE kUsageBarcode = 10;
inline constexpr BYTE kUsageLogo = 21;
inline constexpr BYTE kUsageLine = 26;
inline constexpr BYTE kUsageBox = 27;
inline constexpr BYTE kUsageNutrient = 73;
// Logo parameters that stand for the nutrition-panel logos in a bucket,
// whatever numbers a file generation gives them.
inline constexpr BYTE kLargePanelLogo = 253;
inline constexpr BYTE kSmallPanelLogo = 252;

// The width a label takes after construction, and the widest the readers accept.
inline constexpr DWORD kLabelWidth = 597;

class TZ418CNV_EXPORT CField {
public:
  CField() = default;
  virtual ~CField() = default;
  CField(const CField&) = default;
  CField& operator=(const CField&) = default;

  // Carried along by copies; no file keeps them.
  LONG m_nAttr1 = 1;
  LONG m_nAttr2 = 16;
  LONG m_nAttr3 = 16;
  // left = XLeft, top = YBottom, right = XRight, bottom = YTop: well ordered
  // in y-up coordinates.
  CRect m_rcField;
  BYTE m_nUsage = 0; // 0: an empty field
  BYTE m_nParameter = 0;
  BYTE m_nType = 0;  // '1' to '4', 0 for an empty field; '4' makes the font a number
  BYTE m_nRotation = 0;
  DWORD m_dwReserved = 0; // read from block files, written as 0
  BYTE m_nFont = 'D';
};

class TZ418CNV_EXPORT CLabel {
public:
  CLabel();
  virtual ~CLabel() = default;
  CLabel(const CLabel&) = default;
  CLabel& operator=(const CLabel&) = default;

  // The printable area from the rotation: rotation 1 turns the label, 0, 2
  // and 3 do not; any other rotation leaves it as it is.
  void SetLabelRect(LONG width, LONG length);
  // The longest label the print engine takes, in 0.1 mm.
  static LONG MaxLabelLength();

  std::vector<CField> m_Fields; // in print order
  BYTE m_nNumber = 0;
  std::string m_strDescription;
  CRect m_rcLabel;
  DWORD m_nWidth = kLabelWidth;
  LONG m_nMaxLength;
  BYTE m_nRotation = 0;
  // Carried by block files and host records unchanged; XML keeps none of them.
  BYTE m_nHeaderByte = 0;
  DWORD m_dwHeaderValue2 = 0;
  DWORD m_dwHeaderValue1 = 0;
  // The designer's own; nothing here copies or stores it.
  DWORD m_dwDesignerValue = 0;
};

// Formats by number; a holder frees the labels with RemoveBucketObjects.
using FormatBucket = std::map<WORD, std::unique_ptr<CLabel>>;
