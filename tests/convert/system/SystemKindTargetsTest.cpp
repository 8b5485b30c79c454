// A file of a system kind converted to a generation that has no file of that
// kind fails as "cannot hold this kind" and leaves the target as it was; the
// first generation that holds the kind still takes it.
#include "convert/framework/FileConvert.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QFile>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using namespace tztest;

struct SystemKindRow {
  char letter;
  int flags;
  int lowest; // the first generation whose files hold the kind
  int (CHostbase::*save)(const char*, CGradProgressCtrl*, int);
};

void PrintTo(const SystemKindRow& row, std::ostream* os)
{
  *os << row.letter;
}

const SystemKindRow kSystemKinds[] = {
  {'S', CConv_00001::kDataKindSystem, gen::k00001, &CHostbase::OpenFileToSaveTo},
  {'B', CConv_00001::kDataKindCarcass, gen::k00310, &CHostbase::OpenFileToSaveJustCarcass},
  {'C', CConv_00001::kDataKindNutri, gen::k00400, &CHostbase::OpenFileToSaveJustNutri},
  {'E', CConv_00001::kDataKindEmailAlerts, gen::kP5000, &CHostbase::OpenFileToSaveJustEmailAlerts},
};

class SystemKindTargets : public SystemFixture, public testing::WithParamInterface<SystemKindRow> {
protected:
  // The kind's own file of generation, written by that generation's family.
  std::string OwnFile(int generation)
  {
    const SystemKindRow& kind = GetParam();
    CSIS_00002& system = System(generation, 0, kind.flags);
    if (generation <= gen::k00400) {
      system.Data() = SampleSystem(std::max(generation, static_cast<int>(gen::k00002)));
    } else {
      system.Data() = SampleDatabaseSystem();
      for (sysdata::TRACE_SCHEME_WITH_REF& scheme : system.Data().traceability.schemes)
        scheme.scheme.passportLabelFormat = 12;
    }
    // Nutrients in both forms: the block and early database generations
    // carry the one, P6000 on the other.
    system.Data().nutrients.resize(3);
    for (std::size_t n = 1; n < 3; ++n) {
      system.Data().nutrients[n].rda = static_cast<DWORD>(100 * n);
      Put(system.Data().nutrients[n].name, "Nutrient " + std::to_string(n));
    }
    system.GetOwner()->SetHeaderParamsAll(static_cast<BYTE>(kind.letter), 0, generation);
    const std::string path = Path((std::string(1, kind.letter) + std::to_string(generation)).c_str());
    EXPECT_EQ((system.*kind.save)(path.c_str(), nullptr, 0), 1) << generation;
    m_converters.clear();
    return path;
  }

  struct Outcome {
    int result;
    int error;
    DCUERROR shown;
  };

  static Outcome Convert(const std::string& in, const std::string& out, int target)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, std::string(1, GetParam().letter));
    return {result, facade.GetLastError(), facade.GetErrorToShow()};
  }
};

TEST_P(SystemKindTargets, AGenerationWithoutTheKindIsRefusedAndTheLowestThatHoldsItTakesIt)
{
  const SystemKindRow& kind = GetParam();
  const int highestWithout = kind.lowest - 1;
  const auto expectRefused = [](const Outcome& outcome) {
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.error, CConv_00001::kErrorKindNotAllowed);
    EXPECT_EQ(outcome.shown, DCUERR_KIND_NOT_IN_TARGET);
  };
  // Every generation holds a system file: nothing lies below.
  if (highestWithout >= gen::k00001) {
    // Every way down passes from the lowest generation that holds the kind
    // to the one below it: that pass refuses, whatever the target beyond.
    const std::string lowest = OwnFile(kind.lowest);
    for (int target = highestWithout; target >= gen::k00001; --target) {
      SCOPED_TRACE("to " + std::to_string(target));
      const std::string out = Path("new");
      expectRefused(Convert(lowest, out, target));
      EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
      QFile::remove(QString::fromStdString(out));
    }
  }
  for (int source = kind.lowest; highestWithout >= gen::k00001 && source <= gen::kP7700; ++source) {
    SCOPED_TRACE("from " + std::to_string(source));
    const std::string in = OwnFile(source);
    const std::string before = ReadAll(in);
    // A file already under the target's name stays as it was.
    const std::string out = Path("old");
    WriteAll(out, "old bytes");
    expectRefused(Convert(in, out, highestWithout));
    EXPECT_EQ(ReadAll(out), "old bytes");
    EXPECT_EQ(ReadAll(in), before) << "the source is only read";
  }

  // The newest file goes down to the first generation that holds the kind.
  const std::string in = OwnFile(gen::kP7700);
  const std::string out = Path("lowest");
  const Outcome taken = Convert(in, out, kind.lowest);
  ASSERT_EQ(taken.result, 1) << taken.error;
  char letter = 0;
  EXPECT_EQ(GetFileVersionIndex(out, nullptr, &letter, nullptr), kind.lowest);
  EXPECT_EQ(letter, kind.letter);
}

INSTANTIATE_TEST_SUITE_P(EverySystemKind, SystemKindTargets, testing::ValuesIn(kSystemKinds),
                         [](const testing::TestParamInfo<SystemKindRow>& info) {
                           return std::string(1, info.param.letter);
                         });

} // namespace
