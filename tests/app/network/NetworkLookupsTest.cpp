// The small lookups of the scale network: address texts, the scanning text,
// firmware keys and the data generation of a firmware file, the recent list.
#include "app/network/MRUComboBox.h"
#include "app/network/NetworkLookups.h"
#include "core/app/AppCore.h"
#include "platform/settings/Profile.h"
#include "tests/support/FirmwareImageFixture.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>

TEST(NetworkLookups, AddressTextAndBytesConvertBothWays)
{
  const BYTE bytes[4] = {192, 168, 1, 77};
  DWORD address = 0;
  std::memcpy(&address, bytes, 4);
  EXPECT_EQ(IPAddrToString(address), "192.168.1.77");
  EXPECT_EQ(StringToIPAddr("192.168.1.77"), address);
  EXPECT_EQ(IPAddrToString(StringToIPAddr("0.0.0.0")), "0.0.0.0");
  EXPECT_EQ(IPAddrToString(StringToIPAddr("255.255.255.255")), "255.255.255.255");

  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
    {"10.0.0.1", true}, {"10.0.0", false},   {"10.0.0.256", false}, {"10.0.0.1 ", false},
    {"", false},        {"a.b.c.d", false}, {"1..2.3", false},     {"1.2.3.0004", false},
  };
  for (const Case& c : cases) {
    BYTE out[4] = {9, 9, 9, 9};
    EXPECT_EQ(StringToIPAddr(c.text, out), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(std::memcmp(out, "\0\0\0\0", 4), 0) << c.text;
    }
  }
}

TEST(NetworkLookups, ScanningTextEndsInXXX)
{
  const std::string scanning = GetLangString(4, "scanning", 6562);
  EXPECT_EQ(GetScanningText("192.168.1.77"), scanning + " 192.168.1.XXX");
  EXPECT_EQ(GetScanningText("nodots"), scanning + " XXX");
}

TEST(NetworkLookups, FirmwareKeys)
{
  struct Case {
    const char* version;
    const char* key;
  };
  const Case cases[] = {
    {"", ""},
    {"Veldra Q v75.01", "Veldra"},
    {"Veldra LK v77.00", "Veldra LK"},
    {"xx Veldra LK", "Veldra LK"},
    {"HN-240", "HN-240"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetFirmwareKey(c.version), c.key) << c.version;
}

TEST(NetworkLookups, FirmwareProtocolIndexOfImageFiles)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* what;
    const char* version;
    const char* protocol;
    bool image;
    int index;
    int unsupported;
  };
  const Case cases[] = {
    {"block-file generation by its version", "v3.50", "P0350", true, 13, 1},
    {"host generation by its protocol", "v76.00", "P7600", true, 31, 0},
    {"protocol newer than the tables", "v78.50", "P7850", true, 32, 1},
    {"not a firmware image", "", "", false, -1, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder.filePath(QString("fw%1.blk").arg(n++)).toStdString();
    std::ofstream file(path, std::ios::binary);
    if (c.image) {
      tztest::FirmwareDraft draft;
      draft.version = c.version;
      draft.protocol = c.protocol;
      file << tztest::FirmwareImageBytes(draft);
    } else {
      file << "not firmware at all";
    }
    file.close();
    int unsupported = -5;
    EXPECT_EQ(GetFirmwareProtocolIndex(path, unsupported), c.index) << c.what;
    EXPECT_EQ(unsupported, c.unsupported) << c.what;
  }
}

TEST(NetworkLookups, DefaultScaleAddressIsASetting)
{
  tztest::ClearAllSettings();
  EXPECT_EQ(GetDefaultScaleIP(), kFactoryScaleAddress);
  WriteProfileString("Communications", "Default Scale IP", kNoScaleAddress);
  EXPECT_EQ(GetDefaultScaleIP(), kFactoryScaleAddress);
  WriteProfileString("Communications", "Default Scale IP", "10.4.4.4");
  EXPECT_EQ(GetDefaultScaleIP(), "10.4.4.4");
  tztest::ClearAllSettings();
}

TEST(MRUComboBox, LoadsAddsOnceNewestFirstAndStores)
{
  tztest::ClearAllSettings();
  WriteProfileString("Recent IPs", "IP1", "10.0.0.1");
  WriteProfileString("Recent IPs", "IP2", "10.0.0.2");
  CMRUComboBox combo;
  EXPECT_FALSE(combo.LoadMRU());  // no section yet
  combo.SetMRURegKey("Recent IPs");
  combo.SetMRUValueFormat("IP%d");
  ASSERT_TRUE(combo.LoadMRU());
  combo.RefreshCtrl();
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "10.0.0.1");

  combo.AddToMRU("10.0.0.2");
  combo.AddToMRU("");
  combo.AddToMRU("10.0.0.3");
  combo.RefreshCtrl();
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "10.0.0.3");
  EXPECT_EQ(combo.itemText(1), "10.0.0.2");
  EXPECT_TRUE(combo.Contains("10.0.0.1"));
  EXPECT_FALSE(combo.Contains("10.0.0"));
  EXPECT_EQ(GetProfileString("Recent IPs", "IP1"), "10.0.0.3");
  EXPECT_EQ(GetProfileString("Recent IPs", "IP3"), "10.0.0.1");
  tztest::ClearAllSettings();
}
