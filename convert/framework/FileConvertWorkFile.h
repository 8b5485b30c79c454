// The file a conversion works on: a new file beside its target, which takes
// the target's place only when the whole conversion succeeded and is removed
// otherwise. So the target is either the old file or the converted one,
// never a half-converted one, and nothing is left behind.
#pragma once
#include <string>

class CFileConvertWorkFile {
public:
  // Makes a new empty file beside target, under a name no other file has.
  explicit CFileConvertWorkFile(const std::string& target);
  // Removes the work file unless it has replaced its target.
  ~CFileConvertWorkFile();
  CFileConvertWorkFile(const CFileConvertWorkFile&) = delete;
  CFileConvertWorkFile& operator=(const CFileConvertWorkFile&) = delete;

  // False when no work file could be made.
  bool IsValid() const { return !m_path.empty(); }
  const std::string& GetPath() const { return m_path; }
  // Copies the target's bytes into the work file.
  bool CopyFromTarget();
  // Puts the work file in the target's place, keeping an existing target's
  // permissions and, with backup, a copy of it as target + ".bak" (a
  // failed copy is told and the file still goes in); false (the target
  // untouched) on failure.
  bool Commit(bool backup);

private:
  std::string m_target;
  std::string m_path;
  bool m_committed = false;
};
