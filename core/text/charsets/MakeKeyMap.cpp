// Build-time tool: turns a readable key-map table ("0xNN 0xMM" lines: PC
// character code, scale byte; '#' starts a comment) into the 256-byte key-map
// file the editor reads, 0 for every code not listed. A malformed or repeated
// line fails the build rather than ship a bad map.
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ParseByte(const std::string& text, unsigned long& value)
{
  if (text.size() < 3 || text.size() > 4 || text.compare(0, 2, "0x") != 0
      || text.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
    return false;
  value = std::stoul(text.substr(2), nullptr, 16);
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " table.txt map.dat\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::array<unsigned char, 256> map{};
  std::array<bool, 256> seen{};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string codeText, byteText, extra;
    if (!(fields >> codeText))
      continue;
    unsigned long code = 0, byte = 0;
    if (!(fields >> byteText) || (fields >> extra) || !ParseByte(codeText, code) || !ParseByte(byteText, byte)
        || byte == 0 || seen[code]) {
      std::cerr << argv[1] << ":" << number << ": bad or repeated entry\n";
      return 1;
    }
    seen[code] = true;
    map[code] = static_cast<unsigned char>(byte);
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
