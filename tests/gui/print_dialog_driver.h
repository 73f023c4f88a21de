// Drives the real Print dialog as a user would: picks the destination, the copies and the
// collation, and presses Print.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/win16.h"

namespace stipendo::testing {

struct PrintChoice {
    QString pdfFile;  // empty: the printer the dialog offers first (the default one)
    int copies = 1;
    bool collate = false;
};

// What the dialog offered before the choice was made.
struct PrintOffer {
    int copies = 0;
    bool collate = true;
};

// Fills in the Print dialog that is about to open, then accepts it.
inline void AnswerPrintDialog(const PrintChoice& choice, bool* seen, PrintOffer* offer = nullptr) {
    QTimer::singleShot(50, [choice, seen, offer] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no Print dialog open";
        *seen = true;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        if (!choice.pdfFile.isEmpty()) {
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(choice.pdfFile);
        }
        // Page ranges and the selection cannot be chosen, nor anything else that would be
        // ignored: the whole chart prints, in order.
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        for (const char* ignored : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "printCurrentPage",
                                    "printSelection", "pageSetCombo", "reverse"}) {
            auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(ignored));
            EXPECT_TRUE(widget == nullptr || widget->isHidden()) << ignored << " is offered";
        }
        if (offer) {
            offer->copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->value();
            offer->collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->isChecked();
        }
        dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(choice.copies);
        dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(choice.collate);
        dialog->accept();
    });
}

// What a PDF holds: its page count (pdfinfo) and its text (pdftotext).
struct PdfContents {
    int pages = 0;
    QString text;
};

inline PdfContents ReadPdf(const QString& file) {
    PdfContents contents;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:"))) contents.pages = line.mid(6).trimmed().toInt();
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished();
    contents.text = QString::fromUtf8(text.readAllStandardOutput());
    return contents;
}

}  // namespace stipendo::testing
