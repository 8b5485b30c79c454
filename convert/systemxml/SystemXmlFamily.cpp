// The system-data family of the XML generations: files through the data-file
// frame and the family's own sections.
#include "convert/systemxml/SystemXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "convert/systemxml/SystemXmlEmailNutrient.h"
#include "convert/systemxml/SystemXmlSecurity.h"
#include "convert/systemxml/SystemXmlSection.h"
#include "convert/systemxml/SystemXmlSetup.h"
#include "convert/systemxml/SystemXmlTraceability.h"
#include "core/app/AppCore.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

TZ_IMPLEMENT_DYNCREATE(CSIS_P7000, CSIS_P6400)

CSIS_P7000::CSIS_P7000()
{
  sysxml::InitialiseSecurity(Data(), gen::kP7000);
}

int CSIS_P7000::Generation() const
{
  return gen::kP7000;
}

int CSIS_P7000::WriteForm() const
{
  return GetWriteGeneration();
}

int CSIS_P7000::ReadForm(bool sameGeneration) const
{
  return GetReadGeneration(!sameGeneration);
}

// ---- Loading ---------------------------------------------------------------------

int CSIS_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade || GetDataGeneration() > gen::kP7000)
    return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
  // The generation before keeps its system data in a database file.
  const int result = CSIS_P6400::OpenFileToLoadFrom(path, progress, downgrade);
  if (result != 0)
    return result;
  try {
    TakeDatabaseForms();
  } catch (const std::invalid_argument& e) {
    // A manager record too short for the states this generation keeps apart.
    TZ_LOG(std::string("System data load: ") + e.what());
    return kLoadDataError;
  }
  return 0;
}

void CSIS_P7000::TakeDatabaseForms()
{
  sysxml::SetupFromDatabase(Data());
  sysxml::SecurityFromDatabase(Data());
}

bool CSIS_P7000::StepsAsRows() const
{
  return GetDataGeneration() == gen::kP7000;
}

bool CSIS_P7000::RowsToSave(std::vector<TableRow>& rows)
{
  if (!StepsAsRows())
    return false;
  // The forms change the settings and the security levels only: a kind the
  // reader steps from this object's own data reads the same.
  try {
    return InDatabaseForms([&] { return CSIS_P6400::RowsToSave(rows) ? 1 : 0; }) != 0;
  } catch (const std::invalid_argument&) {
    // The save through the file tells it.
    return false;
  }
}

int CSIS_P7000::LoadRows(const std::vector<TableRow>& rows, bool convert)
{
  if (!StepsAsRows())
    return kHostMissing;
  const int result = CSIS_P6400::LoadRows(rows, convert);
  if (result != 0)
    return result;
  try {
    TakeDatabaseForms();
  } catch (const std::invalid_argument&) {
    // The load through the file tells it.
    return kLoadDataError;
  }
  return 0;
}

int CSIS_P7000::ConvertFile()
{
  return ReadDocument(false);
}

int CSIS_P7000::LoadFile()
{
  return ReadDocument(true);
}

int CSIS_P7000::ReadDocument(bool sameGeneration)
{
  // Sections go into a copy that takes the data's place only when the
  // document was read whole.
  sysdata::SYSTEM_DATA reading = Data();
  m_reading = &reading;
  const int form = ReadForm(sameGeneration);
  sysxml::CXmlDataFile file(*this);
  using Loader = void (*)(sysxml::CSystemXmlContext&, sysdata::SYSTEM_DATA&);
  const auto own = [this, form](Loader load) {
    return [this, form, load](bool) {
      sysxml::CSystemXmlContext context(*this, form);
      load(context, *m_reading);
      return 0;
    };
  };
  using sysxml::DataFileSection;
  file.SetOwnSection(DataFileSection::System, {}, own(&sysxml::LoadSystemSection));
  file.SetOwnSection(DataFileSection::Traceability, {}, own(&sysxml::LoadTraceabilitySection));
  file.SetOwnSection(DataFileSection::Nutrient, {}, own(&sysxml::LoadNutrientSection));
  file.SetOwnSection(DataFileSection::EmailAlert, {}, own(&sysxml::LoadEmailAlertSection));
  const int flags = GetOwner() != nullptr ? GetOwner()->GetDataKindFlags() : CConv_00001::kAllDataKinds;
  int result;
  try {
    result = file.ReadSections(sameGeneration, flags);
  } catch (...) {
    m_reading = nullptr;
    SetListsAsTaken(0);
    throw;
  }
  m_reading = nullptr;
  // The bits the read's lists earned (TakeTablesAside) go with them.
  const unsigned listsAsTaken = ListsAsTaken();
  if (result == 0)
    Data() = std::move(reading);
  SetListsAsTaken(result == 0 ? listsAsTaken : 0);
  return result;
}

// ---- Saving ----------------------------------------------------------------------

int CSIS_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  if (downgrade && GetDataGeneration() == gen::kP7000)
    return SaveDatabaseForm([&] { return CSIS_P6400::OpenFileToSaveTo(path, progress, downgrade); });
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

int CSIS_P7000::SaveDatabaseForm(const std::function<int()>& save)
{
  try {
    return InDatabaseForms(save);
  } catch (const std::invalid_argument& e) {
    // A manager list too short to take back the states kept apart: nothing is written.
    TZ_LOG(std::string("System data save: ") + e.what());
    return 0;
  }
}

int CSIS_P7000::InDatabaseForms(const std::function<int()>& save)
{
  // The rows are written from the data in the database generation's forms;
  // the object keeps its own. The forms change the settings' block and the
  // two security lists (SetupToDatabase, SecurityToDatabase), and the save
  // the weight units it works in; it only reads the rest. Those alone are
  // kept aside: a copy of the whole would copy thousands of carcass names
  // and records at every save down.
  sysdata::SYSTEM_DATA& data = Data();
  BYTE block[sizeof data.rows.systemParameterBlock];
  std::memcpy(block, data.rows.systemParameterBlock, sizeof block);
  std::vector<BYTE> sales = data.salesSecurityLevels;
  std::vector<BYTE> manager = data.rows.managerSecurity;
  const DWORD weightUnits = data.rows.weightUnitChoice;
  const auto restore = [&] {
    std::memcpy(data.rows.systemParameterBlock, block, sizeof block);
    data.salesSecurityLevels = std::move(sales);
    data.rows.managerSecurity = std::move(manager);
    data.rows.weightUnitChoice = weightUnits;
  };
  int result;
  try {
    sysxml::SetupToDatabase(data);
    sysxml::SecurityToDatabase(data);
    result = save();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

int CSIS_P7000::SaveJust(int dataKind, const char* path, CGradProgressCtrl* progress, int downgrade,
                         const std::function<int()>& databaseSave)
{
  if (GetOwner() != nullptr)
    GetOwner()->SetDataKindFlags(dataKind);
  if (downgrade && GetDataGeneration() == gen::kP7000)
    return SaveDatabaseForm(databaseSave);
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

// The database saves are called by their qualified names: a virtual call
// would come back here and never end.
int CSIS_P7000::OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveJust(CConv_00001::kDataKindCarcass, path, progress, downgrade,
                  [&] { return CSIS_P6400::OpenFileToSaveJustCarcass(path, progress, downgrade); });
}

int CSIS_P7000::OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveJust(CConv_00001::kDataKindNutri, path, progress, downgrade,
                  [&] { return CSIS_P6400::OpenFileToSaveJustNutri(path, progress, downgrade); });
}

int CSIS_P7000::OpenFileToSaveJustEmailAlerts(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  return SaveJust(CConv_00001::kDataKindEmailAlerts, path, progress, downgrade,
                  [&] { return CSIS_P6400::OpenFileToSaveJustEmailAlerts(path, progress, downgrade); });
}

void CSIS_P7000::UpgradeSave()
{
  WriteDocument(false);
}

void CSIS_P7000::DowngradeSave()
{
  WriteDocument(true);
}

void CSIS_P7000::WriteDocument(bool older)
{
  // The family's own sections are written in the form the save asks for;
  // the frame's older flag is for the other families.
  using Writer = void (*)(sysxml::CSystemXmlContext&, const sysdata::SYSTEM_DATA&);
  const auto own = [this](Writer write) {
    return [this, write](bool) {
      // Read only: a hold for changes would drop what is known of the lists.
      sysxml::CSystemXmlContext context(*this, WriteForm());
      write(context, std::as_const(*this).Data());
    };
  };
  sysxml::CXmlDataFile file(*this);
  using sysxml::DataFileSection;
  file.SetOwnSection(DataFileSection::System, own(&sysxml::WriteSystemSection), {});
  file.SetOwnSection(DataFileSection::Traceability, own(&sysxml::WriteTraceabilitySection), {});
  const Writer nutrients = [](sysxml::CSystemXmlContext& context, const sysdata::SYSTEM_DATA& data) {
    sysxml::WriteNutrientSection(context, data);
  };
  file.SetOwnSection(DataFileSection::Nutrient, own(nutrients), {});
  file.SetOwnSection(DataFileSection::EmailAlert, own(&sysxml::WriteEmailAlertSection), {});
  const int flags = GetOwner() != nullptr ? GetOwner()->GetDataKindFlags() : CConv_00001::kAllDataKinds;
  file.WriteSections(flags, older);
}

// ---- The later generations -------------------------------------------------------

#define TZ_IMPLEMENT_SIS_XML_CLASS(class_name, base_class_name, generation)                            \
  TZ_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                  \
  class_name::class_name() { sysxml::InitialiseSecurity(Data(), generation); }                          \
  int class_name::Generation() const { return generation; }

TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7100, CSIS_P7000, gen::kP7100)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7200, CSIS_P7100, gen::kP7200)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7300, CSIS_P7200, gen::kP7300)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7400, CSIS_P7300, gen::kP7400)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7500, CSIS_P7400, gen::kP7500)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7501, CSIS_P7500, gen::kP7501)
TZ_IMPLEMENT_SIS_XML_CLASS(CSIS_P7700, CSIS_P7501, gen::kP7700)
