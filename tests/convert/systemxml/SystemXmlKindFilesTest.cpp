// Carcass, nutrient and e-mail alert files ('B', 'C', 'E') of every XML
// generation convert down through the front door to every generation that
// holds their kind, and what each target holds of them comes through.
#include "convert/framework/FileConvert.h"
#include "convert/systemxml/SystemXmlFamily.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace tztest;
using namespace sysdata;

struct KindFile {
  char letter;
  int flags;
  int lowest; // the first generation whose files hold the kind
  int (CHostbase::*save)(const char*, CGradProgressCtrl*, int);
};

const KindFile kKindFiles[] = {
  {'B', CConv_00001::kDataKindCarcass, gen::k00310, &CHostbase::OpenFileToSaveJustCarcass},
  {'C', CConv_00001::kDataKindNutri, gen::k00400, &CHostbase::OpenFileToSaveJustNutri},
  {'E', CConv_00001::kDataKindEmailAlerts, gen::kP5000, &CHostbase::OpenFileToSaveJustEmailAlerts},
};

const KindFile& KindOf(char letter)
{
  for (const KindFile& kind : kKindFiles)
    if (kind.letter == letter)
      return kind;
  throw std::invalid_argument("no such kind");
}

SYSTEM_DATA KindSample()
{
  SYSTEM_DATA d = SampleDatabaseSystem();
  // A passport format the XML sections read back.
  for (TRACE_SCHEME_WITH_REF& scheme : d.traceability.schemes)
    scheme.scheme.passportLabelFormat = 12;
  return d;
}

void AddReferences(std::vector<std::string>& out, char list, const std::vector<CARCASS_REF>& refs)
{
  for (const CARCASS_REF& ref : refs)
    if (!ref.name.empty())
      out.push_back(list + std::to_string(ref.number) + " " + ref.name.str());
}

// What a loaded file holds of its kind, in a form every generation shares:
// the reference tables and the carcass format (the first scheme's where
// schemes exist), the nutrients by name and RDA, the mail server and the
// alerts in use.
std::vector<std::string> KindContent(char letter, const SYSTEM_DATA& d)
{
  std::vector<std::string> out;
  switch (letter) {
  case 'B':
    AddReferences(out, 'O', d.carcassOrigins);
    AddReferences(out, 'S', d.slaughterReferences);
    AddReferences(out, 'U', d.cuttingReferences);
    AddReferences(out, 'K', d.carcassCategories);
    AddReferences(out, 'R', d.carcassBreeds);
    AddReferences(out, 'T', d.carcassTypes);
    AddReferences(out, 'P', d.carcassSpecies);
    out.push_back("F " + (d.traceability.schemes.empty() ? d.carcassFormat
                                                         : std::string(d.traceability.schemes.front().scheme.format)));
    for (const TRACE_RECORD_WITH_REF& record : d.traceability.records)
      out.push_back(std::string("L ") + record.record.lot);
    break;
  case 'C':
    for (const EDITOR_NUTRIENT& n : d.nutrientDefinitions)
      if (n.fixed.name[0] != 0)
        out.push_back(std::string("N ") + n.fixed.name + " " + std::to_string(n.fixed.rda) + " " + n.guideMessages[1]);
    for (const NUTRIENT_STRUCT& n : d.nutrients)
      if (n.name[0] != 0)
        out.push_back(std::string("N ") + n.name + " " + std::to_string(n.rda));
    break;
  default:
    out.push_back(std::string("M ") + d.emailAlerts.details.serverName + " " + d.emailAlerts.details.sendTo + " " +
                  std::to_string(d.emailAlerts.details.port));
    for (const ALERT_SETUP_STRUC& alert : d.emailAlerts.alerts)
      if (alert.alertNumber != 0)
        out.push_back("A" + std::to_string(alert.alertNumber) + " " + std::to_string(alert.triggerLimit));
    break;
  }
  return out;
}

// What a file of generation holds of the sample.
std::vector<std::string> ExpectedContent(char letter, int generation)
{
  switch (letter) {
  case 'B': {
    std::vector<std::string> out = {"O1 Ireland", "O2 France", "S20 Abattoir B", "S21 Abattoir C", "U10 Plant A",
                                    "K1 Steer", "R2 Angus", "T3 Beef"};
    if (generation >= gen::k00350)
      out.push_back("P5 Bovine");
    out.push_back("F format 1");
    if (generation >= gen::kP5000) {
      out.push_back("L LOT0");
      out.push_back("L LOT1");
    }
    return out;
  }
  case 'C':
    if (generation >= gen::kP6000)
      return {"N Nutrient 1 100 High", "N Nutrient 2 200 High"};
    return {"N Nutrient 1 100", "N Nutrient 2 200"};
  default: {
    std::vector<std::string> out = {"M mail.example.test manager@example.test 25", "A1 10", "A2 20", "A3 30", "A4 40"};
    // Alert 5 came with P6000.
    if (generation >= gen::kP6000)
      out.push_back("A5 50");
    out.push_back("A100 60");
    return out;
  }
  }
}

class SystemXmlKindFiles : public SystemFixture, public testing::WithParamInterface<std::tuple<char, int>> {
protected:
  // The file of the kind a family of generation writes of the sample.
  std::string OwnFile(const KindFile& kind, int generation)
  {
    CSIS_00002& system = System(generation, 0, kind.flags);
    system.Data() = KindSample();
    system.GetOwner()->SetHeaderParamsAll(static_cast<BYTE>(kind.letter), 0, generation);
    const std::string path = Path((std::string(1, kind.letter) + std::to_string(generation) + ".xml").c_str());
    EXPECT_EQ((system.*kind.save)(path.c_str(), nullptr, 0), 1);
    return path;
  }

  static bool Convert(const std::string& in, const std::string& out, int target, char letter, int* error)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, std::string(1, letter));
    *error = facade.GetLastError();
    return result == 1;
  }

  // The file loaded in its own generation: that generation and what it holds of the kind.
  static std::pair<int, std::vector<std::string>> Loaded(const std::string& path, char letter)
  {
    CFileConvert loader(path, true);
    if (loader.Create(std::string(1, letter)) != 1)
      return {-1, {}};
    const auto* system = dynamic_cast<const CSIS_00002*>(loader.GetFamily(FamilySlot::System));
    if (system == nullptr)
      return {-1, {}};
    return {loader.GetConverterIndex(), KindContent(letter, system->Data())};
  }
};

TEST_P(SystemXmlKindFiles, ConvertDownToEveryGenerationThatHoldsThemKeepingWhatEachHolds)
{
  const KindFile& kind = KindOf(std::get<0>(GetParam()));
  const int source = std::get<1>(GetParam());
  const std::string own = OwnFile(kind, source);
  ASSERT_EQ(Loaded(own, kind.letter), std::make_pair(source, ExpectedContent(kind.letter, source)));
  for (int target = source - 1; target >= kind.lowest; --target) {
    SCOPED_TRACE(target);
    const std::string out = Path(("to" + std::to_string(target)).c_str());
    int error = 0;
    ASSERT_TRUE(Convert(own, out, target, kind.letter, &error)) << error;
    EXPECT_EQ(Loaded(out, kind.letter), std::make_pair(target, ExpectedContent(kind.letter, target)));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryXmlGeneration, SystemXmlKindFiles,
                         testing::Combine(testing::Values('B', 'C', 'E'), testing::Range(gen::kP7000, gen::kP7700 + 1)),
                         [](const testing::TestParamInfo<std::tuple<char, int>>& info) {
                           return std::string(1, std::get<0>(info.param)) + "_from_" +
                                  std::to_string(std::get<1>(info.param));
                         });

} // namespace
