#include "platform/tftp/TftpNames.h"

#include <algorithm>

namespace {

bool IsKeptCharacter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c == '+';
}

// Splits at the last '.' that is not the first character.
std::pair<std::string, std::string> StemAndExtension(const std::string& name)
{
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// Keeps the extension whole when it leaves room for a stem.
std::string Shortened(const std::string& stem, const std::string& extension, std::size_t limit)
{
  if (extension.size() >= limit / 2)
    return (stem + extension).substr(0, limit);
  return stem.substr(0, limit - extension.size()) + extension;
}

} // namespace

bool IsPlainTftpName(const std::string& name)
{
  if (name.empty() || name.size() > kMaxTftpNameLength || name.front() == '.')
    return false;
  if (name.find("..") != std::string::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '/' && c != '\\'; });
}

std::string PlainTftpNameFor(const std::string& sourcePath)
{
  const std::size_t slash = sourcePath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  for (char& c : name)
    if (!IsKeptCharacter(c))
      c = '_';
  // Each pass turns one dot of a ".." into '_', so it ends.
  for (std::size_t at = name.find(".."); at != std::string::npos; at = name.find(".."))
    name[at] = '_';
  if (!name.empty() && name.front() == '.')
    name.front() = '_';
  if (name.empty() || name.find_first_not_of("._") == std::string::npos)
    name = "image";
  if (name.size() > kMaxStagedNameLength) {
    const auto [stem, extension] = StemAndExtension(name);
    name = Shortened(stem, extension, kMaxStagedNameLength);
  }
  return name;
}

std::string NumberedTftpName(const std::string& name, int n)
{
  const auto [stem, extension] = StemAndExtension(name);
  const std::string suffix = "-" + std::to_string(n);
  std::string numbered = Shortened(stem, extension, kMaxStagedNameLength - suffix.size());
  const auto [shortStem, shortExtension] = StemAndExtension(numbered);
  return shortStem + suffix + shortExtension;
}
