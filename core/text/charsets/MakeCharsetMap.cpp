// Build-time tool: turns a readable table ('#' starts a comment) into a map
// file that the library reads. Two kinds:
//   uni  "0xNN U+XXXX" lines, scale byte -> character: 256 big-endian UTF-16
//        entries (512 bytes), 0 where a byte has no character;
//   key  "0xNN 0xNN" lines, PC character code -> scale byte: 256 bytes,
//        0 where a key is refused.
// Any malformed or repeated line fails the build rather than ship a bad map.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ParseHex(const std::string& text, const char* prefix, unsigned long limit, unsigned long& value)
{
  const std::string p(prefix);
  if (text.size() <= p.size() || text.compare(0, p.size(), p) != 0)
    return false;
  const std::string digits = text.substr(p.size());
  if (digits.size() > 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  value = std::stoul(digits, nullptr, 16);
  return value <= limit;
}

// Written beside the target and renamed, so a failed run never leaves half a map.
bool WriteMap(const std::string& target, const std::vector<unsigned char>& bytes)
{
  const std::string temporary = target + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << temporary << ": cannot write\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::cerr << target << ": cannot replace\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  const std::string kind = argc == 4 ? argv[1] : "";
  if (kind != "uni" && kind != "key") {
    std::cerr << "usage: " << argv[0] << " uni|key table.txt map.dat\n";
    return 2;
  }
  const bool uni = kind == "uni";
  std::ifstream in(argv[2]);
  if (!in) {
    std::cerr << argv[2] << ": cannot open\n";
    return 1;
  }

  std::array<unsigned long, 256> map{};
  std::array<bool, 256> seen{};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string indexText, valueText, extra;
    if (!(fields >> indexText))
      continue; // blank or comment line
    unsigned long index = 0, value = 0;
    if (!(fields >> valueText) || (fields >> extra) || !ParseHex(indexText, "0x", 0xFF, index) ||
        !(uni ? ParseHex(valueText, "U+", 0xFFFF, value) && !(value >= 0xD800 && value <= 0xDFFF)
              : ParseHex(valueText, "0x", 0xFF, value)) ||
        value == 0 || seen[index]) {
      std::cerr << argv[2] << ":" << number << ": bad or repeated entry\n";
      return 1;
    }
    seen[index] = true;
    map[index] = value;
  }

  std::vector<unsigned char> bytes;
  for (const unsigned long value : map) {
    if (uni)
      bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
  }
  return WriteMap(argv[3], bytes) ? 0 : 1;
}
