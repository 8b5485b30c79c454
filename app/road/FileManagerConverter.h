// The file manager's conversion through the real converter: the gathered
// editor data written as a file of the editors' generation, then that file
// converted in place to the target generation and scale type; the target
// path is replaced only by a finished file.
#pragma once
#include "keyboard/filemanager/FileManagerPorts.h"

#include <memory>
#include <string>

class CFileConvert;
class CGradProgressCtrl;

class CFileManagerConverter : public IFileManagerConverter {
public:
  // The letters of every file type the conversion may meet.
  static constexpr const char* kConvertLetters = "ABCDEFGLPS";
  // Appended to the target's path for the file being made.
  static constexpr const char* kWorkSuffix = ".part";

  explicit CFileManagerConverter(CGradProgressCtrl* progress = nullptr);
  ~CFileManagerConverter() override;
  CFileManagerConverter(const CFileManagerConverter&) = delete;
  CFileManagerConverter& operator=(const CFileManagerConverter&) = delete;

  int Convert(const ConvertJob& job, IFileManagerDocs& docs) override;
  std::string ErrorText() const override { return m_error; }
  void Stop() override;

  // The converter of the last conversion; it stays until the next one.
  CFileConvert* Current() const { return m_current.get(); }

private:
  int Fail(const CFileConvert& convert);
  int ConvertWorkFile(const ConvertJob& job, IFileManagerDocs& docs, const std::string& work);

  CGradProgressCtrl* m_progress;
  std::unique_ptr<CFileConvert> m_current;
  std::string m_error;
};
