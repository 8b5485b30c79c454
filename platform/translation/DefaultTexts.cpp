// The built-in English texts behind the default text ids. Where the system
// gives a text it stands here exactly; the others are our own plain English.
// Keep the table sorted by id: it is searched by halving.
#include "platform/translation/TransLang.h"

#include <algorithm>
#include <iterator>

namespace {

struct DefaultText {
  unsigned id;
  const char* text;
};

constexpr DefaultText kDefaultTexts[] = {
  {5502, "OLE initialisation failed. Make sure that the OLE libraries are the correct version."},
  {5508, "The bitmap is not monochrome."},
  {5509, "The bitmap is compressed."},
  {5510, "The bitmap is too wide."},
  {5511, "The bitmap is too big."},
  {5515, "The file is newer than the target version and cannot be converted back."},
  {5520, "Only one level of conversion is possible."},
  {5521, "Block data file error"},
  {5522, "This is not a valid data file."},
  {5524, "This version is a development version."},
  {5525, "This version is not supported."},
  {5526, "The file is up to date."},
  {5527, "This file type is not supported."},
  {5528, "The file is empty."},
  {5529, "The file needs converting."},
  {5540, "There is no room for another logo."},
  {5552, "The file could not be opened."},
  {5560, "Incorrect password."},
  {5561, "The password has been changed."},
  {5562, "The version tables are damaged."},
  {5578, "An unexpected error occurred."},
  {5587, "The transfer was cancelled."},
  {5589, "A file error occurred."},
  {5590, "The file could not be found."},
  {5591, "The path is not valid."},
  {5592, "Too many files are open."},
  {5593, "Access to the file was denied."},
  {5594, "The file handle is not valid."},
  {5595, "The current folder cannot be removed."},
  {5596, "The folder is full."},
  {5597, "The position in the file could not be set."},
  {5598, "A hardware error occurred while reading or writing the file."},
  {5599, "The file is in use by another program."},
  {5600, "Part of the file is locked by another program."},
  {5601, "The disk is full."},
  {5602, "The end of the file was reached unexpectedly."},
  {5603, "The network is down."},
  {5604, "The connection was reset."},
  {5605, "The socket is already connected."},
  {5606, "The socket is not connected."},
  {5607, "The host is down."},
  {5608, "There is no route to the host."},
  {5609, "Socket error"},
  {5612, "No proxy address is set, so the proxy scan is off."},
  {5619, "This version of the operating system is not supported."},
  {5624, "The file name is longer than %1 characters."},
  {5627, "The file could not be transferred to or from the scale."},
  {5642, "The file and the scale are of different versions."},
  {6015, "PLU data"},
  {6016, "Label formats"},
  {6017, "System data"},
  {6018, "Machine data"},
  {6019, "Logos"},
  {6020, "Not supported"},
  {6024, "No version"},
  {6025, "File name"},
  {6026, "File type"},
  {6027, "Scale type"},
  {6029, "Version"},
  {6034, "Processing command"},
  {6053, "Scale IP address"},
  {6063, "%s already exists.\nDo you want to replace it?"},
  {6066, "Application program"},
  {6089, "Boot program"},
  {6102, "Enter a number from 0 to 255."},
  {6103, "Enter a whole number."},
  {6104, "Enter a whole number that is not negative."},
  {6105, "Enter a whole number from %1 to %2."},
  {6106, "Enter no more than %1 characters."},
  {6107, "Choose one of the options."},
  {6109, "Carcass data"},
  {6110, "Processor type"},
  {6112, "ICMP echo is not available on this system."},
  {6113, "Could not resolve host"},
  {6114, "Trace complete."},
  {6116, "This user name is reserved. Choose another one."},
  {6120, "Keyboards"},
  {6124, "Bitmap file"},
  {6125, "The file could not be backed up."},
  {6126, "Nutrient definitions"},
  {6127, "Wizard data"},
  {6129, "Recent folders"},
  {6130, "E-mail alerts"},
  {6131, "Enter from %1 to %2 characters."},
  {6140, "Spreadsheet workbook"},
  {6569, "Host not found"},
  {6570, "Request timed out."},
  {6575, "Pinging %1 [%2] with %3 bytes of data:"},
  {6576, "Reply %1 from %2: bytes=%3 time %4 ms TTL=%5"},
  {6579, "Stopped."},
  {6582, "Tracing route to %1 over a maximum of %2 hops:"},
  {6592, "Do you want to continue"},
  {6607, "OK"},
  {6688, "Scale type:"},
  {6752, "Convert"},
  {7550, "Select version"},
  {7551, "Select the version to save:"},
  {7552, "OK"},
  {7553, "Cancel"},
  {8200, "Password"},
  {8201, "Enter password:"},
  {8202, "Confirm password:"},
  {8203, "OK"},
  {8204, "Cancel"},
  {8205, "User name:"},
  {8206, "Enter a user name."},
  {8207, "The settings could not be saved."},
};

static_assert(std::is_sorted(std::begin(kDefaultTexts), std::end(kDefaultTexts),
                             [](const DefaultText& a, const DefaultText& b) { return a.id < b.id; }),
              "default texts must be sorted by id");

} // namespace

const char* GetDefaultLangText(unsigned defaultId)
{
  const auto it = std::lower_bound(std::begin(kDefaultTexts), std::end(kDefaultTexts), defaultId,
                                   [](const DefaultText& entry, unsigned id) { return entry.id < id; });
  return it != std::end(kDefaultTexts) && it->id == defaultId ? it->text : nullptr;
}
