// Decimal field readers and the cancel exception of block data transfers.
#include "core/datafile/CancelException.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/DCUFile.h"

#include <gtest/gtest.h>

#include <climits>

// Checks the readers that turn fixed-width decimal text into numbers, and the exception that
// carries a cancel cause with its host message. The readers take a pointer and a width, because a
// field in a record need not end in a NUL. The 32-bit table runs through both the free function
// and the CDCUFile member, which must agree. The exception tests follow a cause through its
// translation, the throw and the caught object, then look up the class records by name.
TEST(DCUFields, ReadAsciiToBinaryConvertsAsTheCLibraryDoes)
{
  struct Case {
    const char* text;
    BYTE width;
    LONG value;
  };
  const Case cases[] = {
    {"00042", 5, 42},
    {"-0001", 5, -1},
    {"  +17", 5, 17},         // leading blanks and a sign
    {" \t-8x9", 6, -8},       // stops at the first non-digit
    {"123456", 3, 123},       // only the field's width
    {"12\0" "34", 5, 12},     // and never past a NUL
    {"abc", 3, 0},
    {"", 5, 0},
    {"000000000000000123", 18, 0}, // at most 15 characters are looked at
    {"2147483647", 10, INT32_MAX},
    {"2147483648", 10, INT32_MAX},  // out of range saturates
    {"-2147483648", 11, INT32_MIN},
    {"-99999999999999", 15, INT32_MIN},
  };
  for (const Case& c : cases) {
    // The width is cast because a BYTE would be streamed as a character, not a number.
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" width " << int(c.width));
    EXPECT_EQ(ReadAsciiToBinary(c.text, c.width), c.value);
    EXPECT_EQ(CDCUFile::ReadAsciiToBinary(reinterpret_cast<const BYTE*>(c.text), c.width), c.value);
  }
}

// Works like the 32-bit reader but with a longer cap, and saturates at the signed 64-bit limits:
// the largest unsigned value, 18446744073709551615, reads as INT64_MAX.
TEST(DCUFields, ReadAsciiToBinaryLongLongTakes23Characters)
{
  struct Case {
    const char* text;
    BYTE width;
    LONGLONG value;
  };
  const Case cases[] = {
    {"0000000000000000042", 19, 42},
    {"-0000000000000000042", 20, -42},
    {"   0000000000000000007", 22, 7},
    {"000000000000000000000001234", 27, 0}, // the 1234 starts past the 23rd character
    {"00000000000000000000001234", 26, 1},  // only its 1 is the 23rd
    {"9223372036854775807", 19, INT64_MAX},
    {"18446744073709551615", 20, INT64_MAX},
    {"-9223372036854775808", 20, INT64_MIN},
    {"-99999999999999999999", 21, INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadAsciiToBinaryLongLong(c.text, c.width), c.value);
  }
}

TEST(DCUFields, ReadAsciiToArrayFillsBytesFromThreeDigitFields)
{
  // The 9s are markers: the last one must survive, as only three elements are asked for. The
  // result counts characters consumed, 3 fields of 3 digits making 9.
  BYTE out[4] = {9, 9, 9, 9};
  EXPECT_EQ(ReadAsciiToArray("001255016", out, 3), 9u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 16);
  EXPECT_EQ(out[3], 9); // nothing past n
  EXPECT_EQ(ReadAsciiToArray("", out, 0), 0u);
}

TEST(CancelException, HostMessageFollowsTheCause)
{
  struct Case {
    CCancelException::EXERR cause;
    LONG hostMsg;
    LONG expected;
  };
  // A known cause overrides the message passed in, so userCancelled with -7 still gives -105. A
  // cause outside the named ones, here -3, passes its message through unchanged.
  const Case cases[] = {
    {CCancelException::userCancelled, 0, -105},
    {CCancelException::userCancelled, -7, -105},
    {CCancelException::badData, 0, -104},
    {static_cast<CCancelException::EXERR>(-3), -1111, -1111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    EXPECT_EQ(CCancelException::ExceptionToHostMsg(c.cause, c.hostMsg), c.expected);
    try {
      AfxThrowCancelException(c.cause, c.hostMsg);
    } catch (const CException& e) {
      // The runtime class is confirmed first because the static_cast below does no check of its
      // own.
      ASSERT_TRUE(e.IsKindOf(TZ_RUNTIME_CLASS(CCancelException)));
      const auto& cancel = static_cast<const CCancelException&>(e);
      EXPECT_EQ(cancel.m_cause, c.cause);
      // The exception holds the translated message, not the argument of the throw.
      EXPECT_EQ(cancel.m_hostMsg, c.expected);
    }
  }
  const CCancelException byDefault;
  EXPECT_EQ(byDefault.m_cause, CCancelException::userCancelled);
  EXPECT_EQ(byDefault.m_hostMsg, -105);
}

TEST(CancelException, ClassRecordsAreKnownButNotCreatable)
{
  for (const char* name : {"CCancelException", "CDCUFile"}) {
    SCOPED_TRACE(name);
    // The record can be found by name, yet CreateObject must return null for it.
    const CRuntimeClass* record = CRuntimeClass::FromName(name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(name), nullptr);
  }
  EXPECT_TRUE(TZ_RUNTIME_CLASS(CCancelException)->IsDerivedFrom(TZ_RUNTIME_CLASS(CException)));
  EXPECT_TRUE(TZ_RUNTIME_CLASS(CDCUFile)->IsDerivedFrom(TZ_RUNTIME_CLASS(CObject)));
}
