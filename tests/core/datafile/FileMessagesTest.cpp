// What identification and file handling tell the user: the data-file error
// messages, the file-exception texts, the data-kind names and the question
// before a file goes to a scale of another version.
#include "core/datafile/DataKindName.h"
#include "core/datafile/DCUError.h"
#include "core/datafile/FileErrorMsg.h"
#include "core/datafile/ReportScaleAndFile.h"
#include "platform/file/FileException.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {

// Fixed tables check the texts shown to users, word for word. An error code, exception cause, kind
// letter or scale type goes in, and the text that comes back is compared. Functions that can also
// open a message box are run with a RecordingPrompt in place, whose recorded calls show whether a
// box was asked for, with which text, icon and buttons. Error codes are negative; zero and
// positive values are version indexes and must stay silent.
TEST(DCUFileError, EveryCodeHasItsKeyAndText)
{
  // The codes are written as plain numbers, so a changed value behind a DCUERR name shows up here.
  // -2 and -1000 share one key, number and text. Codes without an entry get "otherFileError" with
  // their own number filled in.
  const struct {
    DCUERROR error;
    const char* key;
    UINT defaultId;
    const char* text;
  } cases[] = {
    {-1, "userCancelledTransfer", 5587, "The transfer was cancelled."},
    {-2, "notValidFile", 5522, "The file is damaged, or it is not a data file of this kind."},
    {-3, "noConvertBack", 5515, "The file is newer than the target version and cannot be converted back."},
    {-4, "onlyConvert1Level", 5520, "Only one level of conversion is possible."},
    {-5, "zeroLengthFile", 5528, "The file is empty."},
    {-6, "unsupportedVersion", 5525, "This version is not supported."},
    {-7, "unsupportedFiletype", 5527, "This file is not a data file of a kind that can be used here."},
    {-8, "fileIsUptoDate", 5526, "The file is up to date."},
    {-9, "thisVerDev", 5524, "This version is a development version."},
    {-10, "fileNeedsConverting", 5529, "The file needs converting."},
    {-11, "fileNotOpened", 5552, "The file could not be opened. Check that it exists and that it may be read."},
    {-12, "corruptLib", 5562, "The version tables are damaged."},
    {-13, "fileToOtherError", 5627, "The file could not be transferred to or from the scale."},
    {-20, "targetNotWritten", 5660,
     "The new file could not be written. Check that its folder exists, that it may be written to and that the disk "
     "has room."},
    {-21, "kindNotInTarget", 5661, "The version chosen cannot hold this kind of data."},
    {-1000, "notValidFile", 5522, "The file is damaged, or it is not a data file of this kind."},
    {-1001, "fileNotFound", 5590, "The file could not be found."},
    // A value no road returns names its number rather than blaming the version.
    {-14, "otherFileError", 5662, "The file could not be read or written (error -14)."},
    {-1002, "otherFileError", 5662, "The file could not be read or written (error -1002)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const DCUErrorText text = GetDCUErrorText(c.error);
    // Compares the characters; the key is a C string, and comparing the pointers would say nothing
    // about the text.
    EXPECT_STREQ(text.key, c.key);
    EXPECT_EQ(text.defaultId, c.defaultId);
    // A text that could not be a message, so a call that writes nothing fails the comparison.
    std::string out = "unchanged";
    DisplayDCUFileError(c.error, &out);
    EXPECT_EQ(out, c.text);
  }
}

TEST(DCUFileError, EveryCodeALoadConversionOrSaveEndsWithSaysWhatIsWrong)
{
  // The codes of identification (GetFileVersionIndex, GetFileDetails) and of
  // CFileConvert's last error and error to show.
  const DCUERROR returned[] = {
    DCUERR_USER_CANCELLED, DCUERR_NOT_VALID_FILE, DCUERR_NO_CONVERT_BACK, DCUERR_ZERO_LENGTH,
    DCUERR_UNSUPPORTED_VERSION, DCUERR_UNSUPPORTED_FILETYPE, DCUERR_FILE_UP_TO_DATE, DCUERR_FILE_NOT_OPENED,
    DCUERR_TARGET_NOT_WRITTEN, DCUERR_KIND_NOT_IN_TARGET, DCUERR_NOT_RECOGNISED, DCUERR_FILE_NOT_FOUND,
  };
  // The fallback message, taken from a code that has no entry. None of the codes above may end
  // with it.
  const std::string other = GetDCUErrorMessage(-14);
  for (const DCUERROR error : returned) {
    SCOPED_TRACE(error);
    EXPECT_TRUE(IsKnownDCUError(error));
    const std::string message = GetDCUErrorMessage(error);
    // %1 marks the place where a number is filled in, and it must not reach the user.
    EXPECT_EQ(message.find("%1"), std::string::npos);
    EXPECT_NE(message, other);
    // Left out for -6 itself, which would be compared with its own message.
    if (error != DCUERR_UNSUPPORTED_VERSION) {
      EXPECT_NE(message, GetDCUErrorMessage(DCUERR_UNSUPPORTED_VERSION)) << "only -6 blames the version";
    }
  }
  EXPECT_FALSE(IsKnownDCUError(-14));

  // An unknown version names the version text found; no other message does.
  EXPECT_EQ(GetDCUErrorMessage(DCUERR_UNSUPPORTED_VERSION, "V9.99"),
            "This version is not supported.\n\nThe file names the version \"V9.99\".");
  // An empty version text adds no second paragraph, so the user never sees a pair of empty quotes.
  EXPECT_EQ(GetDCUErrorMessage(DCUERR_UNSUPPORTED_VERSION, ""), GetDCUErrorMessage(DCUERR_UNSUPPORTED_VERSION));
  // A version text given along with another code is ignored.
  EXPECT_EQ(GetDCUErrorMessage(DCUERR_NOT_VALID_FILE, "V9.99"), GetDCUErrorMessage(DCUERR_NOT_VALID_FILE));
}

// The out text decides where a message goes: into the string if there is one, otherwise into a
// message box. Values from zero up produce neither.
TEST(DCUFileError, ShownWithoutAnOutTextAndSilentWhenGood)
{
  tztest::RecordingPrompt prompt;
  std::string out = "unchanged";
  DisplayDCUFileError(0, &out);
  // 14 is a good version index. With a null out text an error would open a box, so the empty call
  // list below shows that nothing was reported.
  DisplayDCUFileError(14, nullptr);
  EXPECT_EQ(out, "unchanged");
  EXPECT_TRUE(prompt.Calls().empty());

  DisplayDCUFileError(DCUERR_NOT_RECOGNISED, &out);
  EXPECT_TRUE(prompt.Calls().empty()) << "a text asked for is not shown";
  // The out text is left out, which takes the message box road.
  DisplayDCUFileError(DCUERR_ZERO_LENGTH);
  // An ASSERT, because the lines below read the first call and there must be one.
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "The file is empty.");
  // The flags hold icon and buttons in one number, so each part is masked out before it is
  // compared.
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONWARNING));
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_TYPEMASK, unsigned(TZ_MB_OK));
}

TEST(FileErrorMsg, EachCauseHasItsText)
{
  // Both none and 15, a number given without a cause name, fall back to the general text.
  const struct {
    int cause;
    const char* text;
  } cases[] = {
    {CFileException::genericException, "A file error occurred."},
    {CFileException::fileNotFound, "The file could not be found."},
    {CFileException::badPath, "The path is not valid."},
    {CFileException::tooManyOpenFiles, "Too many files are open."},
    {CFileException::accessDenied, "Access to the file was denied."},
    {CFileException::invalidFile, "The file handle is not valid."},
    {CFileException::removeCurrentDir, "The current folder cannot be removed."},
    {CFileException::directoryFull, "The folder is full."},
    {CFileException::badSeek, "The position in the file could not be set."},
    {CFileException::hardIO, "A hardware error occurred while reading or writing the file."},
    {CFileException::sharingViolation, "The file is in use by another program."},
    {CFileException::lockViolation, "Part of the file is locked by another program."},
    {CFileException::diskFull, "The disk is full."},
    {CFileException::endOfFile, "The end of the file was reached unexpectedly."},
    {CFileException::none, "An unexpected error occurred."},
    {15, "An unexpected error occurred."},
  };
  // In place before the loop, so that a box opened for one of the causes would be recorded.
  tztest::RecordingPrompt prompt;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    // The second argument 0 asks for the text alone. With 1, further down, the same text is
    // returned and also shown.
    EXPECT_EQ(FileErrorMsg(CFileException(c.cause), 0), c.text);
  }
  // Checked once after the loop, which covers all causes together.
  EXPECT_TRUE(prompt.Calls().empty());

  EXPECT_EQ(FileErrorMsg(CFileException(CFileException::diskFull), 1), "The disk is full.");
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, "The disk is full.");
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONWARNING));
}

TEST(DataKindNames, EveryLetterAndTheFamiliesOfBlockFiles)
{
  // Letters are case-sensitive: 'P' is PLU data and 'p' is not supported. The zero letter, which
  // GetFileDetails gives for files without a kind, has a text too.
  const std::pair<char, const char*> kinds[] = {
    {'A', "Wizard data"}, {'B', "Carcass data"}, {'C', "Nutrient definitions"}, {'D', "Machine data"},
    {'E', "E-mail alerts"}, {'F', "Label formats"}, {'G', "Keyboards"}, {'L', "Logos"},
    {'P', "PLU data"}, {'S', "System data"}, {'X', "Not supported"}, {'\0', "Not supported"}, {'p', "Not supported"},
  };
  for (const auto& [letter, name] : kinds)
    EXPECT_EQ(GetDataKindName(letter), name) << letter;
  // Type 2 is a real scale type but has no family name for block files, so it gives "?" just like
  // 5 and -1, which lie outside the range.
  const std::pair<int, const char*> families[] = {
    {0, "Q series"}, {1, "HN series"}, {2, "?"}, {3, "JR55-JR73"}, {4, "JR Corbel"}, {5, "?"}, {-1, "?"},
  };
  for (const auto& [type, name] : families)
    EXPECT_EQ(GetBlockFileFamilyName(type), name) << type;
}

TEST(ReportScaleAndFile, NamesScaleAndFileAndAsksYesOrNo)
{
  tztest::RecordingPrompt prompt;
  // The answer is set before the call, because the question is asked and answered inside it.
  // TZ_IDNO must then come back as the result.
  prompt.Answer(TZ_IDNO);
  // Version indexes are turned into texts, 31 into "v76.00" and 30 into "v75.01", and the path is
  // cut down to "plu.xml".
  EXPECT_EQ(ReportScaleAndFile("127.0.0.5", 31, 2, "/data/shop/plu.xml", 30, 2), UINT(TZ_IDNO));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text,
            "The file and the scale are of different versions.\n\n"
            "Scale IP address\t- 127.0.0.5\n"
            "Version\t\t- v76.00\n"
            "Scale type\t- LK series\n\n"
            "File name\t\t- plu.xml\n"
            "Version\t\t- v75.01\n"
            "Scale type\t- LK series\n\n"
            "Do you want to continue?");
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_TYPEMASK, unsigned(TZ_MB_YESNO));
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONQUESTION));
}

// A null address drops the scale's paragraph and a null file name drops the file's; the index and
// type passed beside it are then ignored. The opening line and the question stay. An index outside
// the version tables leaves the version blank and does not fail.
TEST(ReportScaleAndFile, LeavesOutWhatIsNotGiven)
{
  EXPECT_EQ(ScaleAndFileText(nullptr, 0, 0, "plu.dat", 14, 0),
            "The file and the scale are of different versions.\n\n"
            "File name\t\t- plu.dat\nVersion\t\t- v4.00\nScale type\t- Q series\n\n"
            "Do you want to continue?");
  // The mirror of the case above: 18 becomes "v52.00", and nothing is said of a file.
  EXPECT_EQ(ScaleAndFileText("127.0.0.9", 18, 1, nullptr, 0, 0),
            "The file and the scale are of different versions.\n\n"
            "Scale IP address\t- 127.0.0.9\nVersion\t\t- v52.00\nScale type\t- HN series\n\n"
            "Do you want to continue?");
  // An index outside the tables (an older model's file) has no version text.
  EXPECT_NE(ScaleAndFileText(nullptr, 0, 0, "old.dat", 99999999, 3).find("Version\t\t- \nScale type\t- JR5573"),
            std::string::npos);
}

} // namespace
