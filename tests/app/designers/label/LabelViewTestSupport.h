// The label view as the designer shows it: a label-format file written in a
// temporary folder, loaded into a real label document, one format made
// current and the view created for the document, shown offscreen.
#pragma once
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelView.h"
#include "app/gui/ChildTabWnd.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace labelviewtest {

using labeltest::Field;

// A label of the fields, with the number and description.
inline std::unique_ptr<CLabel> MakeLabel(BYTE number, const std::vector<CField>& fields,
                                         const std::string& description = "Deli")
{
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = number;
  label->m_strDescription = description;
  label->SetLabelRect(static_cast<LONG>(::kLabelWidth), CLabel::MaxLabelLength());
  label->m_Fields = fields;
  return label;
}

class LabelViewFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    CDrawTool::ResetState();
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(m_dir.isValid());
  }

  void TearDown() override
  {
    // The view goes before the document it shows.
    m_parent.reset();
    m_doc.reset();
    CDrawTool::ResetState();
  }

  std::string File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

  // Writes a label-format file of the labels, loads it into a new document
  // and shows format `current` in a new view.
  void Open(std::vector<std::unique_ptr<CLabel>> labels, BYTE current, int generation = gen::kP7000)
  {
    m_path = File("labels.fmt");
    FormatBucket bucket;
    for (auto& label : labels)
      bucket[label->m_nNumber] = std::move(label);
    CFileConvert saver(std::string(), m_path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();

    m_doc = std::make_unique<CLabelDoc>();
    CFileConvert loader(m_path, true);
    loader.SuppressDialogs(1);
    ASSERT_EQ(loader.Create("F"), 1) << "error " << loader.GetLastError();
    ASSERT_EQ(m_doc->LoadFromConverter(loader, FALSE, FALSE), 1);
    CDesignerFormat* format = m_doc->FindFormat(current);
    ASSERT_NE(format, nullptr);
    m_doc->SetCurFormat(format);

    m_parent = std::make_unique<QWidget>();
    m_parent->resize(900, 1000);
    CCreateContext context;
    context.m_pNewViewClass = TZ_RUNTIME_CLASS(CLabelView);
    context.m_pCurrentDoc = m_doc.get();
    m_view = dynamic_cast<CLabelView*>(CChildTabWnd::CreateView(&context, m_parent.get()));
    ASSERT_NE(m_view, nullptr);
    m_view->setGeometry(0, 0, 900, 1000);
    m_view->OnInitialUpdate();
    m_parent->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.get()));
    QApplication::processEvents();
  }

  // One format holding the fields.
  void OpenFields(const std::vector<CField>& fields, const std::string& description = "Deli")
  {
    std::vector<std::unique_ptr<CLabel>> labels;
    labels.push_back(MakeLabel(1, fields, description));
    Open(std::move(labels), 1);
  }

  std::vector<CDrawRect*> Objects() const { return m_doc->Objects(); }
  CDesignerFormat* Format() const { return m_doc->GetCurFormat(); }

  // The window point of a label point.
  QPoint At(LONG x, LONG y) const { return m_view->LabelToWindow(QPoint(x, y)); }
  QPoint CentreOf(const CDrawRect* object) const
  {
    const CRect& r = object->m_position;
    return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QWidget* Surface() const { return m_view->viewport(); }

  // A field object at the position (left, lower edge, right, upper edge).
  CDrawRect* AddField(BYTE usage, const CRect& position, BYTE parameter = 0)
  {
    auto object = std::make_unique<CDrawRect>(position, 'D');
    object->SetUsage(usage);
    object->m_position = position;
    object->m_field.m_nParameter = parameter;
    return m_doc->AddObject(std::move(object));
  }

  QTemporaryDir m_dir;
  std::string m_path;
  std::unique_ptr<CLabelDoc> m_doc;
  std::unique_ptr<QWidget> m_parent;
  CLabelView* m_view = nullptr;
};

} // namespace labelviewtest
