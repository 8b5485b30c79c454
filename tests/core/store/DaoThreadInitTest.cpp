// Each thread's start and end of the database engine: a plain thread is left
// alone, a worker releases its own engine and falls back to the
// application's, and the application's engine is never released.
#include "core/store/DaoThreadInit.h"
#include "platform/dao/DaoEngine.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <thread>

namespace {

// Runs body on a QThread, the kind of thread the per-scale workers are.
template <typename Body> void RunOnWorker(Body body)
{
  std::unique_ptr<QThread> worker(QThread::create(body));
  worker->start();
  worker->wait();
}

class DaoThreadInitTest : public ::testing::Test {
protected:
  void SetUp() override { CDaoEngine::SetThreadEngine(nullptr); }
  void TearDown() override { CDaoEngine::SetThreadEngine(nullptr); }
};

TEST_F(DaoThreadInitTest, PlainThreadIsLeftAlone)
{
  std::thread plain([] {
    EXPECT_FALSE(CDaoEngine::HasFrameworkThread());
    const std::shared_ptr<CDaoEngine> own = CDaoEngine::StartThreadEngine();
    CDaoThreadInit init;
    init.InitInstance();
    EXPECT_EQ(init.GetEngine(), nullptr);
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), own);
    init.ExitInstance();
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), own);
  });
  plain.join();
}

TEST_F(DaoThreadInitTest, WorkerReleasesItsEngineAndFallsBackToTheApplications)
{
  CDaoThreadInit application;
  ASSERT_TRUE(application.InitApplicationInstance());
  const std::shared_ptr<CDaoEngine> main = application.GetEngine();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(CDaoThreadInit::GetApplicationEngine(), main);

  std::weak_ptr<CDaoEngine> workerEngine;
  RunOnWorker([&] {
    EXPECT_TRUE(CDaoEngine::HasFrameworkThread());
    CDaoThreadInit init;
    init.InitInstance();
    ASSERT_NE(init.GetEngine(), nullptr);
    EXPECT_NE(init.GetEngine(), main);
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), init.GetEngine());
    workerEngine = init.GetEngine();

    init.ExitInstance();
    EXPECT_EQ(init.GetEngine(), nullptr);
    EXPECT_TRUE(workerEngine.expired()); // released, by its only holder
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), main);
  });
  EXPECT_EQ(application.GetEngine(), main);
}

TEST_F(DaoThreadInitTest, ApplicationEngineIsNeverReleased)
{
  std::weak_ptr<CDaoEngine> main;
  {
    CDaoThreadInit application;
    ASSERT_TRUE(application.InitApplicationInstance());
    main = application.GetEngine();
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), main.lock());

    application.ExitInstance(); // the main thread's own exit
    EXPECT_EQ(application.GetEngine(), main.lock());
    EXPECT_EQ(CDaoEngine::GetThreadEngine(), main.lock());
    EXPECT_FALSE(main.expired());
  }
  EXPECT_EQ(CDaoThreadInit::GetApplicationEngine(), nullptr); // its holder is gone
}

} // namespace
