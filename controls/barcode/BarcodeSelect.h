// The list of barcode symbologies a scale family prints, by translated name;
// each entry carries its type code.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QComboBox>

#include <string>

class TZ418L1_EXPORT CBarcodeSelect : public QComboBox {
  Q_OBJECT
public:
  // A symbology: its name (a translation key of category 7 when textId is
  // not 0, else shown as it stands) and its type code.
  struct BCODE_TYPES {
    const char* name;
    UINT textId;
    int type;
  };
  static constexpr int kFamilyCount = 3;
  static constexpr int kNameCategory = 7;
  // One list per family (0 the product family, 1 HN, 2 LK), each ended by a
  // record without a name.
  static const BCODE_TYPES* const barcodeTypes[kFamilyCount];

  explicit CBarcodeSelect(QWidget* parent = nullptr);

  // Fills the list with the family's types (another family counts as 0).
  BOOL Create(int family);
  // The selected entry's type; -1 without a selection.
  int GetTypeSelected() const;
  // Selects the first entry of type: 1, or 0 (nothing changed) when none has it.
  int SelectType(int type);

  static std::string TypeName(const BCODE_TYPES& record);
};
