/*
 * Builds the labels, boxes and lists of the set-up pages and answers what the pages ask about the
 * editor generation. Each Make function creates its control as a child of the page, which then
 * owns it, and Named gives it the object name derived from its number. The limits come from a
 * replaceable source when one is set, otherwise from a converter.
 */
#include "app/editors/setup/SetupControls.h"

#include "convert/framework/FileConvert.h"
#include "core/app/AppCore.h"
#include "core/app/RegistryReaders.h"
#include "platform/ddx/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <utility>

namespace setup {

QString Text(int category, const char* key, UINT defaultId)
{
  return QString::fromStdString(GetLangString(category, key, defaultId));
}

namespace {

template <class T>
T* Named(T* control, int id)
{
  control->setObjectName(DialogControlName(id));
  return control;
}

} // namespace

QLabel* MakeLabel(QWidget* page, int id, int category, const char* key, UINT defaultId)
{
  return Named(new QLabel(Text(category, key, defaultId), page), id);
}

QCheckBox* MakeCheck(QWidget* page, int id, int category, const char* key, UINT defaultId)
{
  return Named(new QCheckBox(Text(category, key, defaultId), page), id);
}

QRadioButton* MakeRadio(QWidget* page, int id, int category, const char* key, UINT defaultId)
{
  return Named(new QRadioButton(Text(category, key, defaultId), page), id);
}

QComboBox* MakeList(QWidget* page, int id)
{
  return Named(new QComboBox(page), id);
}

namespace {

std::function<EDIT_LIMITS()>& LimitsSource()
{
  static std::function<EDIT_LIMITS()> source;
  return source;
}

} // namespace

void SetGenerationLimitsSource(std::function<EDIT_LIMITS()> source) { LimitsSource() = std::move(source); }

EDIT_LIMITS GenerationLimits()
{
  // An empty std::function tests false, so setting a null source brings the converter back.
  if (const auto& source = LimitsSource())
    return source();
  EDIT_LIMITS limits{};
  const CFileConvert generation;
  generation.GetEditorLimits(&limits);
  return limits;
}

int StoredScaleType()
{
  const int type = RegGetScaleType();
  // Types 0 to 2 pass; a stored 3 or -1 reads as 0.
  return type < 0 || type > 2 ? 0 : type;
}

void SelectPosition(QComboBox* list, int position)
{
  // Index -1 clears the selection, as for position 4 in a list of 4, whose last position is 3.
  list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

int TakePosition(const QComboBox* list, int keep)
{
  return list && list->currentIndex() >= 0 ? list->currentIndex() : keep;
}

} // namespace setup
