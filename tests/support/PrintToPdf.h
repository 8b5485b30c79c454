// The print dialog answered as a user without a printer answers it: its
// "Print to File (PDF)" entry, a file name typed, Print pressed. The machines
// the tests run on have no printer, so what the dialog offers is checked too.
#pragma once
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QString>

namespace tztest {

// offered gets the text of the entry the dialog opened with.
inline ModalScript::Step PrintToPdf(const QString& path, QString* offered = nullptr)
{
  return On<QPrintDialog>([path, offered](QPrintDialog* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(name, nullptr);
    if (offered)
      *offered = printers->currentText();
    const int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
    ASSERT_GE(pdf, 0) << "the dialog offers no PDF file";
    printers->setCurrentIndex(pdf);
    ASSERT_TRUE(name->isEnabled());
    name->setText(path);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* print = buttons->button(QDialogButtonBox::Ok);
    ASSERT_NE(print, nullptr);
    print->click();
  });
}

} // namespace tztest
