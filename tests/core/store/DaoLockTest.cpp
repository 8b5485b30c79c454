// The one database lock: every wrapped call of every thread runs under it,
// calls made under it on the same thread go through, an exception leaves it
// free, flag reads never wait for it, and threads writing their own files at
// once all get exactly their own rows.
#include "core/store/FileSystem.h"
#include "core/store/MTDaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "tests/core/store/HostRowRecordset.h"
#include "tests/support/DataFileTest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using tztest::HostRowRecordset;
using namespace std::chrono_literals;
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// True when another thread can take the database lock now.
bool LockIsFree()
{
  return std::async(std::launch::async, [] {
           if (!CMTDaoDatabase::m_cs.try_lock())
             return false;
           CMTDaoDatabase::m_cs.unlock();
           return true;
         }).get();
}

// A one-way signal between two threads; Wait gives up after a generous bound
// so a lock that never comes free fails the test instead of hanging it.
class Signal {
public:
  void Set()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
  }
  bool Wait()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, 30s, [this] { return m_set; });
  }
  bool IsSet()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_set = false;
};

class DaoLockTest : public tztest::DataFileTest {
protected:
  void SetUp() override
  {
    ASSERT_EQ(m_fs.CreateDB(Path("lock.dat").c_str(), kLocale, 32), 1);
    m_table = std::make_unique<CDaoTableDef>(&m_fs);
    HostRowRecordset::CreateTable(*m_table, "PLU Data", false);
  }

  CFileSystem m_fs;
  std::unique_ptr<CDaoTableDef> m_table;
};

// Opens on its default table, and checks that the calls Open makes run under
// the lock and may take it again.
class DefaultTableRecordset : public CMTDaoRecordset {
public:
  using CMTDaoRecordset::CMTDaoRecordset;

  std::string GetDefaultSQL() override
  {
    sqlHeldLock = !LockIsFree();
    // Another locked call from inside a locked one.
    tables = static_cast<CMTDaoDatabase*>(m_pDatabase)->GetTableDefCount();
    return "[PLU Data]";
  }
  void DoFieldExchange(CDaoFieldExchange* pFX) override
  {
    exchangeHeldLock = !LockIsFree();
    CMTDaoRecordset::DoFieldExchange(pFX); // takes the lock once more
  }

  bool sqlHeldLock = false;
  bool exchangeHeldLock = false;
  short tables = 0;
};

TEST_F(DaoLockTest, OpenRunsUnderTheLockAndTakesItAgainForItsOwnCalls)
{
  DefaultTableRecordset rs(&m_fs);
  rs.Open();
  EXPECT_TRUE(rs.IsOpen());
  EXPECT_EQ(rs.GetName(), "PLU Data");
  EXPECT_TRUE(rs.sqlHeldLock);
  EXPECT_TRUE(rs.exchangeHeldLock);
  EXPECT_EQ(rs.tables, 2);
  EXPECT_TRUE(LockIsFree());
}

TEST_F(DaoLockTest, AFailedCallLeavesTheLockFree)
{
  HostRowRecordset rs(&m_fs);
  rs.Open(m_table.get());
  EXPECT_THROW(rs.MoveNext(), CDaoException); // empty table
  EXPECT_TRUE(LockIsFree());
  CDaoTableDefInfo info;
  EXPECT_THROW(m_fs.GetTableDefInfo(9, info), CDaoException);
  EXPECT_TRUE(LockIsFree());
  EXPECT_THROW(m_fs.OpenDB(Path("missing.dat").c_str(), 0, 1, ""), CDaoException);
  EXPECT_TRUE(LockIsFree());
  // The next call, from another thread, goes through.
  EXPECT_EQ(std::async(std::launch::async, [] {
              CFileSystem other;
              CFileSystem::DBFILEVERSION record;
              return other.GetProgramInfo("", &record);
            }).get(),
            0);
}

TEST_F(DaoLockTest, FlagReadsAnswerWhileAnotherThreadHoldsTheLockAndCallsWait)
{
  HostRowRecordset rs(&m_fs);
  rs.Open(m_table.get());
  rs.AddRow(1, {1});
  rs.MoveFirst();

  Signal flagsRead;
  Signal callDone;
  std::unique_lock<std::recursive_mutex> held(CMTDaoDatabase::m_cs);
  std::thread reader([&] {
    const bool flags = rs.IsOpen() && m_fs.IsOpen() && !rs.IsBOF() && !rs.IsEOF() && !rs.IsDeleted() && rs.CanUpdate();
    EXPECT_TRUE(flags);
    flagsRead.Set();
    EXPECT_EQ(rs.GetRecordCount(), 1); // waits for the lock
    callDone.Set();
  });
  EXPECT_TRUE(flagsRead.Wait());
  std::this_thread::sleep_for(50ms); // room for a call that wrongly goes through
  EXPECT_FALSE(callDone.IsSet());
  held.unlock();
  reader.join();
  EXPECT_TRUE(callDone.IsSet());
}

// Counts the threads inside Open's field exchange at once.
class CountingRecordset : public HostRowRecordset {
public:
  using HostRowRecordset::HostRowRecordset;

  void DoFieldExchange(CDaoFieldExchange* pFX) override
  {
    const int inside = ++s_inside;
    int seen = s_most.load();
    while (inside > seen && !s_most.compare_exchange_weak(seen, inside)) {
    }
    std::this_thread::yield();
    HostRowRecordset::DoFieldExchange(pFX);
    --s_inside;
  }

  static inline std::atomic<int> s_inside{0};
  static inline std::atomic<int> s_most{0};
};

TEST_F(DaoLockTest, ThreadsWritingTheirOwnFilesAtOnceEachGetTheirOwnRows)
{
  m_fs.SetVersionDetails('P', "5.20", "TZ418 Q Series", 45, "");
  {
    HostRowRecordset shared(&m_fs);
    shared.Open(m_table.get());
    for (short i = 0; i < 20; ++i)
      shared.AddRow(i, {static_cast<BYTE>(i), 0x00});
  }
  ASSERT_EQ(m_fs.CommitDB(), 1);

  constexpr int kThreads = 6;
  constexpr int kBatches = 10;
  constexpr int kRowsPerBatch = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        const std::string path = Path("thread" + std::to_string(t) + ".dat");
        CFileSystem fs;
        fs.CreateDB(path.c_str(), kLocale, 32);
        fs.SetVersionDetails(static_cast<BYTE>('A' + t), "5.20", "TZ418 Q Series", 45, "");
        CDaoTableDef table(&fs);
        HostRowRecordset::CreateTable(table, "PLU Data", false);
        for (int b = 0; b < kBatches; ++b) {
          CountingRecordset rs(&fs);
          rs.Open(&table);
          for (int r = 0; r < kRowsPerBatch; ++r) {
            const int n = b * kRowsPerBatch + r;
            rs.AddRow(static_cast<short>(t * 1000 + n), {static_cast<BYTE>(t), 0x00, static_cast<BYTE>(n)});
          }
          // Read the shared file between batches, as a send would.
          CFileSystem reader;
          CFileSystem::DBFILEVERSION record;
          if (reader.GetProgramInfo(Path("lock.dat").c_str(), &record) != 1 || record.cFileType != 'P')
            ++failures;
        }
        fs.CommitDB();
      } catch (const CDaoException& e) {
        ADD_FAILURE() << e.what();
        ++failures;
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_EQ(failures.load(), 0);
  EXPECT_EQ(CountingRecordset::s_most.load(), 1);

  for (int t = 0; t < kThreads; ++t) {
    CFileSystem fs;
    const std::string path = Path("thread" + std::to_string(t) + ".dat");
    CFileSystem::DBFILEVERSION record;
    ASSERT_EQ(fs.GetProgramInfo(path.c_str(), &record), 1);
    EXPECT_EQ(record.cFileType, 'A' + t);
    CDaoTableDef table(&fs);
    table.Open("PLU Data");
    HostRowRecordset rs(&fs);
    rs.Open(&table);
    ASSERT_EQ(rs.GetRecordCount(), kBatches * kRowsPerBatch);
    for (int n = 0; !rs.IsEOF(); rs.MoveNext(), ++n) {
      EXPECT_EQ(rs.m_nCommand, t * 1000 + n);
      EXPECT_EQ(rs.m_Data, (std::vector<BYTE>{static_cast<BYTE>(t), 0x00, static_cast<BYTE>(n)}));
    }
  }
}

} // namespace
