// Build-time tool: turns a readable character-set table ("0xNN U+XXXX" lines,
// '#' starts a comment) into the 512-byte map file that the library reads:
// 256 big-endian UTF-16 entries, one per scale byte, 0 where a byte has no
// character. Any malformed line fails the build rather than ship a bad map.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

  std::array<unsigned, 256> map{};
  std::array<bool, 256> seen{};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string byteText, codeText, extra;
    if (!(fields >> byteText))
      continue; // blank or comment line
    unsigned long byte = 0, code = 0;
    if (!(fields >> codeText) || (fields >> extra) || !ParseHex(byteText, "0x", 0xFF, byte)
        || !ParseHex(codeText, "U+", 0xFFFF, code) || code == 0 || (code >= 0xD800 && code <= 0xDFFF)
        || seen[byte]) {
      std::cerr << argv[1] << ":" << number << ": bad or repeated entry\n";
      return 1;
    }
    seen[byte] = true;
    map[byte] = static_cast<unsigned>(code);
  }

  std::array<unsigned char, 512> bytes{};
  for (std::size_t n = 0; n < map.size(); ++n) {
    bytes[2 * n] = static_cast<unsigned char>(map[n] >> 8);
    bytes[2 * n + 1] = static_cast<unsigned char>(map[n] & 0xFF);
  }

  // Written beside the target and renamed, so a failed run never leaves half a map.
  const std::string target(argv[2]);
  const std::string temporary = target + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << temporary << ": cannot write\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::cerr << target << ": cannot replace\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
