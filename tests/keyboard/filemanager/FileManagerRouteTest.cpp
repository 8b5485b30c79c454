// The editors' road into the file manager: the registered runner answers,
// a frame that goes takes back only its own, and with none the user is told.
#include "keyboard/filemanager/FileManagerRoute.h"

#include "core/app/AppCore.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "platform/prompt/UserPrompt.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {

class FileManagerRouteTest : public ::testing::Test {
protected:
  void TearDown() override { SetFileManagerRunner(nullptr); }

  // A runner that notes its name and the call, then answers result.
  FileManagerRunner Noting(const char* name, int result)
  {
    return [this, name, result](bool send, int type, const std::string& file) {
      m_calls.push_back(std::string(name) + (send ? " send " : " receive ") + std::to_string(type) + " " + file);
      return result;
    };
  }

  std::vector<std::string> m_calls;
};

TEST_F(FileManagerRouteTest, TheRegisteredRunnerAnswersWithItsResult)
{
  SetFileManagerRunner(Noting("frame", TZ_IDOK));
  EXPECT_EQ(OpenFileManager(true, DATA_FORMATS, "a.fmt"), TZ_IDOK);
  EXPECT_EQ(OpenFileManager(false, DATA_NUTRITION, ""), TZ_IDOK);
  EXPECT_EQ(m_calls, (std::vector<std::string>{"frame send 103 a.fmt", "frame receive 106 "}));
}

TEST_F(FileManagerRouteTest, WithoutARunnerTheUserIsToldAndNothingOpens)
{
  tztest::RecordingPrompt prompt;
  EXPECT_FALSE(HasFileManagerRunner());
  EXPECT_EQ(OpenFileManager(true, DATA_PLU, "shop.plu"), TZ_IDCANCEL);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls().front().text, GetLangString(4, "notSupported", 6020));
}

// A frame that goes takes its runner back, but not one a later frame set.
TEST_F(FileManagerRouteTest, OnlyTheOwnerTakesTheRunnerBack)
{
  const int first = 0;
  const int second = 0;
  SetFileManagerRunner(Noting("first", TZ_IDOK), &first);
  SetFileManagerRunner(Noting("second", TZ_IDOK), &second);
  ClearFileManagerRunner(&first);
  ClearFileManagerRunner(nullptr);
  ASSERT_TRUE(HasFileManagerRunner());
  OpenFileManager(true, DATA_KEYBOARDS, "");
  EXPECT_EQ(m_calls, std::vector<std::string>{"second send 108 "});
  ClearFileManagerRunner(&second);
  EXPECT_FALSE(HasFileManagerRunner());
}

} // namespace
