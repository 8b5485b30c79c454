/*
 * Checks that a library's reported version comes back as one packed number, and that 0 stands for
 * every case here in which none can be had.
 */
#include "core/app/DllVersion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
std::string TestLibrary(const char* variant)
{
  // The test libraries must lie in the folder of the test program.
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libtzdllversion_") +
                       QString::fromLatin1(variant) + QStringLiteral(".so");
  return path.toStdString();
}
} // namespace

TEST(GetDllVersion, MajorInHighWordMinorInLowWord)
{
  // Version 6.10 gives 6 * 65536 + 10 = 393226.
  EXPECT_EQ(GetDllVersion(TestLibrary("ok").c_str()), (6u << 16) | 10u);
}

TEST(GetDllVersion, ZeroWhenTheVersionCannotBeHad)
{
  EXPECT_EQ(GetDllVersion(TestLibrary("fails").c_str()), 0u); // the export reports failure
  EXPECT_EQ(GetDllVersion("libz.so.1"), 0u);                  // no export
  EXPECT_EQ(GetDllVersion("/nonexistent/libnothing.so"), 0u);  // not loadable
  EXPECT_EQ(GetDllVersion(""), 0u);
  EXPECT_EQ(GetDllVersion(nullptr), 0u);
}
