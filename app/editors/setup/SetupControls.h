// What the set-up pages share: their controls made and named by number with
// translated texts, the editor generation's limits and the scale type as the
// pages read them when they are built.
#pragma once
#include "convert/framework/EditLimits.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace setup {

// The set-up sheet's text category.
inline constexpr int kTextCategory = 7;

QString Text(int category, const char* key, UINT defaultId);
QLabel* MakeLabel(QWidget* page, int id, int category, const char* key, UINT defaultId);
QCheckBox* MakeCheck(QWidget* page, int id, int category, const char* key, UINT defaultId);
QRadioButton* MakeRadio(QWidget* page, int id, int category, const char* key, UINT defaultId);
QComboBox* MakeList(QWidget* page, int id);

// The limits of the editor generation the registry names (a converter
// built without a version).
EDIT_LIMITS GenerationLimits();
// Test seam: where GenerationLimits takes the limits from (null: the converter).
void SetGenerationLimitsSource(std::function<EDIT_LIMITS()> source);
// "Settings" "Scale Type"; a type the pages do not know counts as 0.
int StoredScaleType();
// The position the list shows: position, or none when it is outside the list.
void SelectPosition(QComboBox* list, int position);
// The list's position, or keep when nothing is selected.
int TakePosition(const QComboBox* list, int keep);

} // namespace setup
