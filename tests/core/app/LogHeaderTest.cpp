/*
 * Checks the text builders of the log header. Most are given the text of a Linux source, such as
 * os-release, cpuinfo, mounts or meminfo, or plain numbers, and their lines are compared whole,
 * tabs and padding included, so the results do not depend on the machine. The last test calls
 * Build, which takes only the time stamp and the screen lines from its caller, so there just the
 * framing and the fixed parts are compared.
 */
#include "core/app/LogHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tz::logheader;
using Lines = std::vector<std::string>;

TEST(LogHeader, OperatingSystemText)
{
  struct Case {
    const char* osRelease;
    const char* systemName;
    const char* release;
    const char* expected;
  };
  // PRETTY_NAME wins over NAME, which serves when the other is missing, as in the Alpine row,
  // where the outer quotes go and the escaped ones stay. The distribution stands in brackets after
  // system name and release, alone when those are empty, and with nothing known the text is
  // Unknown.
  const Case cases[] = {
    {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "Linux",
     "6.1.0-18-amd64", "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"},
    {"NAME='Alpine \\'Edge\\''\n", "Linux", "6.6.1", "Linux 6.6.1 (Alpine 'Edge')"},
    {"PRETTY_NAME=Plain\n", "Linux", "5.10", "Linux 5.10 (Plain)"},
    {"", "Linux", "5.10", "Linux 5.10"},
    {"PRETTY_NAME=\"Fedora Linux 39\"\n", "", "", "Fedora Linux 39"},
    {"", "", "", "Unknown"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatOperatingSystem(c.osRelease, c.systemName, c.release), c.expected) << c.osRelease;
}

TEST(LogHeader, ProcessorLinesFromTheFirstProcessor)
{
  // The second processor has another vendor and model, so a parser that let later blocks overwrite
  // the first would show AuthenticAMD and Other.
  const std::string twoIntels = "processor\t: 0\n"
                                "vendor_id\t: GenuineIntel\n"
                                "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                "flags\t\t: fpu vme\n"
                                "\n"
                                "processor\t: 1\n"
                                "vendor_id\t: AuthenticAMD\n"
                                "model name\t: Other\n";
  EXPECT_EQ(FormatProcessorLines(twoIntels),
            (Lines{"CPU Manufacturer:\tGenuineIntel", "CPU Type:        \tIntel(R) Core(TM) i5-8250U CPU @ 1.60GHz"}));

  // A vendor outside the four known ones stands alone.
  EXPECT_EQ(FormatProcessorLines("vendor_id\t: HygonGenuine\nmodel name\t: Hygon C86 3185\n"),
            (Lines{"HygonGenuine", "CPU Type:        \tHygon C86 3185"}));
  // No vendor and no brand text (as on many ARM systems).
  EXPECT_EQ(FormatProcessorLines("processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n"),
            (Lines{"CPU Type:        \tUnknown"}));
  // Empty text gives no lines at all, whereas a processor block without names still gives a type
  // line with Unknown.
  EXPECT_TRUE(FormatProcessorLines("").empty());
}

TEST(LogHeader, ScreenLines)
{
  // The count is 2 to the power of the colour depth, so 24 bits give 16777216.
  EXPECT_EQ(FormatScreenLines(1920, 1080, 24), (Lines{"Screen Resolution:\t1920 x 1080", "Number of colours:\t16777216"}));
  // This count is padded to eight characters, five blanks and 256.
  EXPECT_EQ(FormatScreenLines(640, 480, 8)[1], "Number of colours:\t     256");
  // A depth of 3 is reported as 16, not as the 8 that the power of two would give.
  EXPECT_EQ(FormatScreenLines(640, 480, 3)[1], "Number of colours:\t16");
  EXPECT_EQ(FormatScreenLines(640, 480, 0)[1], "Number of colours:\tUnknown");
  // 2 to the power of 32 is one more than 32 bits can hold, so the count needs a wider type.
  EXPECT_EQ(FormatScreenLines(640, 480, 32)[1], "Number of colours:\t4294967296");
}

TEST(LogHeader, DisksAreRealBlockDevicesEachOnce)
{
  // The proc, overlay and tmpfs lines name no device under /dev, and the loop device is dropped
  // although it does. The second mount of /dev/sda1 is a duplicate, so the first mount point, /,
  // stays. In the last entry \040 is the octal escape for a blank, which turns the folder into
  // "USB Disk".
  const std::string mounts = "proc /proc proc rw,nosuid 0 0\n"
                             "overlay / overlay rw,relatime 0 0\n"
                             "/dev/sda1 / ext4 rw,relatime 0 0\n"
                             "tmpfs /tmp tmpfs rw 0 0\n"
                             "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                             "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                             "/dev/sdb1 /media/USB\\040Disk vfat rw 0 0\n"
                             "\n";
  const auto disks = BlockDeviceMounts(mounts);
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0].device, "/dev/sda1");
  EXPECT_EQ(disks[0].mountPoint, "/");
  EXPECT_EQ(disks[1].device, "/dev/sdb1");
  EXPECT_EQ(disks[1].mountPoint, "/media/USB Disk");

  // Numbers are right-aligned in 12 characters. A longer one, such as the 13 digits of
  // 2000398934016 below, is written whole and not cut.
  EXPECT_EQ(FormatDiskLine("/", 1000, 250), "Drive /: Size =         1000 bytes, Free space =          250 bytes");
  EXPECT_EQ(FormatDiskLine("/data", 2000398934016ull, 0),
            "Drive /data: Size = 2000398934016 bytes, Free space =            0 bytes");
}

TEST(LogHeader, NetworkLinesListEveryAddress)
{
  // The first address shares the line of its caption; each further one gets a line with a blank
  // caption of the same width, so the addresses stay in one column.
  EXPECT_EQ(FormatNetworkLines("till-3", {"192.168.1.20", "10.0.0.5", "172.17.0.1"}, true),
            (Lines{"Socket Implementation: \tBSD sockets", "Network Status:        \tRunning",
                   "Host Domain Name:      \ttill-3", "Host IP's:             \t192.168.1.20",
                   "                       \t10.0.0.5", "                       \t172.17.0.1"}));
  // Without a name, an address or a running interface the four captions still appear.
  const Lines offline = FormatNetworkLines("", {}, false);
  ASSERT_EQ(offline.size(), 4u);
  EXPECT_EQ(offline[1], "Network Status:        \tNo network interface is up");
  EXPECT_EQ(offline[2], "Host Domain Name:      \tUnknown");
  EXPECT_EQ(offline[3], "Host IP's:             \tUnknown");
}

TEST(LogHeader, MemoryLinesInKilobytes)
{
  // The page lines come from the swap entries and the virtual ones from the commit entries:
  // 9151836 - 8151836 leaves 1000000 available. MemAvailable is used in preference to MemFree.
  const std::string memInfo = "MemTotal:       16303676 kB\n"
                              "MemFree:          812344 kB\n"
                              "MemAvailable:    9123456 kB\n"
                              "SwapTotal:        999999 kB\n"
                              "SwapFree:              0 kB\n"
                              "CommitLimit:    9151836 kB\n"
                              "Committed_AS:   8151836 kB\n";
  EXPECT_EQ(FormatMemoryLines(memInfo), (Lines{
                                          "Total RAM:              16303676 Kbytes",
                                          "Available RAM:          9123456 Kbytes",
                                          "Total Page RAM:          999999 Kbytes",
                                          "Available Page RAM:           0 Kbytes",
                                          "Total Virtual RAM:      9151836 Kbytes",
                                          "Available Virtual RAM:  1000000 Kbytes",
                                        }));

  // Older kernels have no MemAvailable; an over-committed system has nothing left.
  const Lines old = FormatMemoryLines("MemTotal: 1024 kB\nMemFree: 512 kB\nCommitLimit: 100 kB\nCommitted_AS: 300 kB\n");
  // Six lines come out even without swap entries. MemFree stands in with 512, and 100 - 300 is
  // held at 0 instead of turning negative or wrapping.
  ASSERT_EQ(old.size(), 6u);
  EXPECT_EQ(old[1], "Available RAM:              512 Kbytes");
  EXPECT_EQ(old[5], "Available Virtual RAM:        0 Kbytes");
  EXPECT_TRUE(FormatMemoryLines("").empty());
}

TEST(LogHeader, HeaderFramesEachGroupWithAnEmptyLine)
{
  const std::string header = Build("01/02/24, 10:11:12  ", {"Screen Resolution:\t800 x 600", "Number of colours:\tUnknown"});
  const std::string stars(102, '*');

  std::istringstream in(header);
  Lines lines;
  // getline drops the newline, so an empty line arrives as an empty string and the final newline
  // adds no extra entry.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], stars);
  EXPECT_EQ(lines[1], "TZ418 log file created:\t01/02/24, 10:11:12  ");
  EXPECT_EQ(lines[2], "");
  // Only the caption is compared, as the text behind it differs from machine to machine.
  EXPECT_EQ(lines[3].rfind("Operating System:\t", 0), 0u);
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines.back(), stars);
  EXPECT_EQ(header.back(), '\n');
  EXPECT_NE(header.find("\nScreen Resolution:\t800 x 600\nNumber of colours:\tUnknown\n\n"), std::string::npos);
  // Five groups after the system line, each closed by an empty line; groups themselves have none.
  EXPECT_EQ(std::count(lines.begin() + 5, lines.end(), std::string()), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), stars), 2);
}
