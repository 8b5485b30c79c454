// The main frame's file manager: the frame as the file manager sees it, and
// the command that opens the dialog over the editors' documents, the
// converter and the scale connections.
#pragma once
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerPorts.h"

#include <functional>
#include <memory>
#include <string>

class CMainFrame;

class CFileManagerFrame : public IFileManagerFrame {
public:
  explicit CFileManagerFrame(CMainFrame& frame) : m_frame(frame) {}

  int Medium() const override;
  std::string CurrentScaleIP() const override;
  std::string DataFileName() const override;
  bool LoadDataFile(const std::string& path, bool received) override;
  void StopBackups() override;
  void StartBackups() override;

private:
  CMainFrame& m_frame;
  bool m_backupsWereOn = false;
};

// What the file manager gathers from and converts with; comms null: the
// real connections to scales.
struct FileManagerParts {
  std::unique_ptr<IFileManagerDocs> docs;
  std::unique_ptr<IFileManagerConverter> converter;
  std::unique_ptr<IFileManagerComms> comms;
};
using FileManagerPartsMaker = std::function<FileManagerParts(CMainFrame&)>;

// The editors' adapters register their maker once; null: none.
void SetFileManagerPartsMaker(FileManagerPartsMaker maker);

// Runs the file manager modally; the dialog's result (QDialog::Rejected when
// it could not be opened).
int RunFileManager(CMainFrame& frame, bool send, DATATYPE type, const std::string& fileName);
