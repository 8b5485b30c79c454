// A system file of every block generation walks up to 00400 and back down,
// one generation per pass as a conversion does, and comes back as it was.
#include "tests/convert/system/SystemTestSupport.h"

namespace {

using namespace tztest;

class SystemWalk : public SystemFixture {
protected:
  // The file written by an object of generation that loaded path in its own generation.
  std::string Resaved(int generation, const std::string& path, const std::string& name)
  {
    CSIS_00002& system = System(generation);
    EXPECT_EQ(Load(system, path, 0), CDCUFile::kDiskDone) << name;
    return Save(system, name);
  }
};

TEST_F(SystemWalk, EveryBlockGenerationWalksUpTo00400AndBackAsItWas)
{
  for (int generation = gen::k00002; generation < gen::k00400; ++generation) {
    SCOPED_TRACE(generation);
    CSIS_00002& first = System(generation);
    first.Data() = SampleSystem(generation);
    const std::string written = Save(first, "written.dat");
    const std::string own = Resaved(generation, written, "own.dat");
    // Loading and saving in the same generation changes nothing.
    ASSERT_EQ(BlocksOf(written), BlocksOf(own));

    std::string current = written;
    for (int up = generation + 1; up <= gen::k00400; ++up) {
      CSIS_00002& system = System(up);
      ASSERT_EQ(Load(system, current, 1), CDCUFile::kDiskDone) << "up to " << up;
      current = Save(system, "walk.dat");
    }
    for (int down = gen::k00400; down > generation; --down) {
      CSIS_00002& system = System(down);
      ASSERT_EQ(Load(system, current, 0), CDCUFile::kDiskDone) << "down from " << down;
      current = Save(system, "walk.dat", 1);
    }
    EXPECT_EQ(BlocksOf(Resaved(generation, current, "back.dat")), BlocksOf(own));
    m_converters.clear();
  }
}

TEST_F(SystemWalk, AnOwnFileOf00400LoadsAndSavesUnchanged)
{
  CSIS_00002& system = System(gen::k00400);
  system.Data() = SampleSystem(gen::k00400);
  const std::string written = Save(system, "written.dat");
  EXPECT_EQ(BlocksOf(Resaved(gen::k00400, written, "own.dat")), BlocksOf(written));
}

} // namespace

