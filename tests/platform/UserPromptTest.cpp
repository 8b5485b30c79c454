/*
 * Checks which button a message box answers with and which prompt object gets the question.
 * DefaultPromptResult derives the answer from the flags alone. TzMessageBox hands the question to
 * the installed prompt or, if there is none, writes the text to stderr and answers with the
 * default button. A RecordingPrompt is installed for as long as it lives and then gives way to the
 * one before it. That installed prompt is shared by the whole program, so the tests that use it
 * first assert that it is null.
 */
#include "platform/prompt/UserPrompt.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

TEST(UserPrompt, DefaultButtonFollowsButtonSetAndDefaultFlag)
{
  struct Case {
    unsigned flags;
    int expected;
  };
  // The default flag counts positions within the button set, so the same flag means different
  // buttons: the second is Cancel for OK/Cancel but No for Yes/No. Icon flags must not disturb the
  // result.
  const Case cases[] = {
    {TZ_MB_OK | TZ_MB_ICONSTOP, TZ_IDOK},
    {TZ_MB_OKCANCEL, TZ_IDOK},
    {TZ_MB_OKCANCEL | TZ_MB_DEFBUTTON2, TZ_IDCANCEL},
    {TZ_MB_YESNO | TZ_MB_ICONQUESTION, TZ_IDYES},
    {TZ_MB_YESNO | TZ_MB_DEFBUTTON2, TZ_IDNO},
    {TZ_MB_YESNOCANCEL | TZ_MB_DEFBUTTON2, TZ_IDNO},
    {TZ_MB_YESNOCANCEL | TZ_MB_DEFBUTTON3 | TZ_MB_ICONWARNING, TZ_IDCANCEL},
    {TZ_MB_RETRYCANCEL, TZ_IDRETRY},
    {TZ_MB_RETRYCANCEL | TZ_MB_DEFBUTTON2, TZ_IDCANCEL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultPromptResult(c.flags), c.expected) << "flags 0x" << std::hex << c.flags;
}

TEST(UserPrompt, RoutesToInstalledPromptAndRestoresPrevious)
{
  ASSERT_EQ(GetUserPrompt(), nullptr);
  {
    tztest::RecordingPrompt outer;
    {
      tztest::RecordingPrompt inner;
      inner.Answer(TZ_IDNO);
      EXPECT_EQ(TzMessageBox("Delete?", "Files", TZ_MB_YESNO | TZ_MB_ICONQUESTION), TZ_IDNO);
      ASSERT_EQ(inner.Calls().size(), 1u);
      EXPECT_EQ(inner.Calls()[0].text, "Delete?");
      EXPECT_EQ(inner.Calls()[0].caption, "Files");
      EXPECT_EQ(inner.Calls()[0].flags, unsigned(TZ_MB_YESNO | TZ_MB_ICONQUESTION));
    }
    // The inner prompt ended with its block, so the outer one is back in place and gets the next
    // question.
    EXPECT_EQ(GetUserPrompt(), &outer);
    // The short form captions the box with the program's name.
    EXPECT_EQ(TzMessageBox("Done.", TZ_MB_ICONINFORMATION), TZ_IDOK);
    ASSERT_EQ(outer.Calls().size(), 1u);
    EXPECT_EQ(outer.Calls()[0].caption, QCoreApplication::applicationName().toStdString());
  }
  EXPECT_EQ(GetUserPrompt(), nullptr);
}

TEST(UserPrompt, WithoutPromptAnswersTheDefaultButton)
{
  ASSERT_EQ(GetUserPrompt(), nullptr);
  // Capturing has to begin before the call, as it only sees what is written from then on.
  testing::internal::CaptureStderr();
  EXPECT_EQ(TzMessageBox("Save changes?", "Editor", TZ_MB_YESNOCANCEL | TZ_MB_DEFBUTTON3), TZ_IDCANCEL);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Save changes?"), std::string::npos);
}
