// What the merge tests share: answers to the modal windows a button opens,
// and PLU files written, converted and read back through the PLU family.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/Generations.h"
#include "convert/plu/PluBucketRoads.h"
#include "convert/plu/PluFamily.h"
#include "convert/plu/PluItem.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <string>

namespace mergetest {

using ModalAnswers = tztest::ModalScript;
using tztest::On;

inline ModalAnswers::Step ChooseFile(const std::string& path)
{
  return On<CFileSaveExtDlg>([path](CFileSaveExtDlg* dialog) {
    dialog->selectFile(QString::fromStdString(path));
    dialog->accept();
  });
}

inline ModalAnswers::Step Cancel()
{
  return [](QWidget* window) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog)
      dialog->reject();
    return dialog != nullptr;
  };
}

// The version chooser set to a generation of a family; shown records the
// absolute index it was preset to.
inline ModalAnswers::Step ChooseVersion(int versionIndex, int scaleType, int* shown = nullptr)
{
  return On<CSelectVerDlg>([=](CSelectVerDlg* dialog) {
    auto* family = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_SCALE_TYPE));
    auto* version = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_VERSION));
    ASSERT_NE(family, nullptr);
    ASSERT_NE(version, nullptr);
    if (shown)
      *shown = version->currentIndex() + GetFirstVersionIndex(family->currentIndex());
    family->setCurrentIndex(scaleType);
    version->setCurrentIndex(versionIndex - GetFirstVersionIndex(scaleType));
    dialog->accept();
  });
}

// A PLU file of a block generation holding one record per number, its long
// text the one given.
inline void WritePLUFile(const std::string& path, int versionIndex, const std::map<ULONGLONG, std::string>& texts)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(versionIndex);
  ASSERT_NE(converter, nullptr);
  converter->Initialise(versionIndex, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('P', 0, versionIndex);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* plu = dynamic_cast<CPLU_00001*>(converter->GetPLUBaseClass());
  ASSERT_NE(plu, nullptr);
  for (const auto& [number, text] : texts) {
    auto item = std::make_unique<CPLUItem>(versionIndex, number);
    item->values.StandardPrice = 1250;
    item->values.PriceMultiple = 1;
    item->SetText(0, "Short");
    item->SetText(1, text);
    (*plu->GetPLUBucket())[number] = std::move(item);
  }
  ASSERT_EQ(plu->OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
}

// A PLU file of any generation: written in a block generation, then converted.
inline void WritePLUFile(const std::string& path, int versionIndex, const std::map<ULONGLONG, std::string>& texts,
                         int blockIndex)
{
  const std::string block = path + ".block";
  WritePLUFile(block, blockIndex, texts);
  CFileConvert convert(block, path, versionIndex, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  ASSERT_EQ(convert.Create(0, "P"), 1) << convert.GetLastError();
}

// The long texts of a PLU file's records by number, read in its own generation.
inline std::map<ULONGLONG, std::string> ReadPLUFile(const std::string& path)
{
  CFileConvert reload(path, true);
  reload.SuppressDialogs(1);
  std::map<ULONGLONG, std::string> texts;
  PLUBucket products;
  EXPECT_EQ(reload.Create("P"), 1) << reload.GetLastError();
  EXPECT_EQ(FillPLUEditBucket(reload, products), 1);
  for (const auto& [number, record] : products)
    texts[number] = record->TextCount() > 1 ? std::string(record->Text(1)) : std::string();
  return texts;
}

} // namespace mergetest
