// One label format in the designer: a label whose fields are drawing
// objects, each a position and the attributes of one field. Every member a
// bucket label holds is carried through the designer unchanged, so a format
// loaded and written again gives the same label, and the same file.
#pragma once
#include "app/designers/label/EngineRecords.h"
#include "app/designers/label/LabelDesignLimits.h"
#include "convert/label/LabelDesignerFormat.h"
#include "convert/label/LabelFormat.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CLabelDoc;

class CDesignerFormat : public CLabelFormat {
public:
  // Makes the drawing object of a field given its shape
  // (labelusage::Shape); a plain object when none is given.
  using ObjectMaker = std::function<std::unique_ptr<CDrawObj>(int shape)>;

  // An empty format of the generation: upright, the base extent.
  explicit CDesignerFormat(const LabelDesignLimits& limits, CLabelDoc* doc = nullptr);
  // The print engine's default format of the number for the generation's
  // scale series (an empty format of that number when the engine has none).
  CDesignerFormat(const LabelDesignLimits& limits, BYTE number, CLabelDoc* doc, const ObjectMaker& make = {});

  // Fills an empty format from a default format record: rotation code 0
  // and 2 as they are, any other turns the label; the generation's number
  // of field records, those with a usage, in record order.
  void LoadDefault(const QSPrinterWrapper::ONE_FORMAT_DEF& record, BYTE number, const ObjectMaker& make = {});

  // Fills an empty format from a bucket label: its header and its fields,
  // each with every member, as objects. Entries without a usage and, when
  // the generation prints one text only, text2 and text3 fields are no
  // objects: they are carried in their places, and the entries after the
  // last field as the label's padding. Without the designer's order the
  // objects are listed so that the field order gives the label's own order
  // back; where no listing does, the format keeps the label's order.
  void LoadFromLabel(const CLabel& label, const ObjectMaker& make = {});
  // The bucket's label of the format: fields in field order, the carried
  // entries back in their places (those without a usage only while the
  // format has room for them) and the padding, fields added since taking
  // its first places.
  std::unique_ptr<CLabel> ToLabel() const;
  // The label stored under its number, replacing the one held there.
  void AddToBucket(FormatBucket& bucket) const;

  // 0 upright, 1 turned (extent swapped), 2 upside down; the extent is the
  // base extent whatever it was.
  void SetOrientation(int orientation);
  CRect GetExtent() const;
  // The generation's extent: the head's width and the longest label, in 0.1 mm.
  void SetBaseSize();

  // The objects in field order; with empty positions (null) in Positions.
  std::vector<const CDrawObj*> FieldOrder() const;
  std::vector<const CDrawObj*> FieldPositions() const;
  // The fields print in the order of the objects, whatever the generation's
  // rule: a loaded label's order that no insertion by usage gives.
  bool KeepsOwnOrder() const { return m_ownOrder; }

  const LabelDesignLimits& Limits() const { return m_limits; }

  // The view's scroll position for this format; -1, -1 none yet.
  LONG m_scrollX = -1;
  LONG m_scrollY = -1;
  // Set by edits of objects or description; cleared when written to a bucket.
  int m_changed = 0;
  CLabelDoc* m_pDoc = nullptr;
  LONG m_baseWidth = 0;
  LONG m_baseHeight = 0;

private:
  // An entry of a loaded label the designer shows no object for, and its
  // place in the label's field list.
  struct CarriedEntry {
    std::size_t index;
    CField field;
  };

  std::vector<BYTE> ObjectUsages() const;
  bool FieldsKeepOrder() const { return m_limits.keepFieldOrder || m_ownOrder; }

  LabelDesignLimits m_limits;
  bool m_ownOrder = false;
  std::vector<CarriedEntry> m_carried;
  std::vector<CField> m_padding;
  std::size_t m_loadedEntries = 0;
};

// A bucket of the formats given, in that order; an empty set gives an empty
// bucket, which saves as a file without formats. Each format's m_changed is
// cleared.
FormatBucket FormatsToBucket(const std::vector<CDesignerFormat*>& formats);
