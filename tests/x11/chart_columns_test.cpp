// The chart's columns and percentage steps on a real X display, bare and under a window manager,
// used as a user uses them: Columns... from the system menu's keys, a chart typed and read back
// from its list and header, the list scrolled sideways under its header, all nine columns printed
// to PDF and read back, the choice remembered by the next run, and percentages typed into the
// Increment field with the warnings they can get.
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/windows/controls.h"
#include "platform/windows/window_frame.h"
#include "tests/gui/control_dialogs.h"
#include "tests/gui/print_dialog_driver.h"
#include "tests/support/when_modal.h"
#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

using enum PayPeriod;

enum class Desktop { Bare, UnderOpenbox };

// "2,000.00" for 200000 cents.
std::string Grouped(int cents) {
    const int whole = cents / 100;
    std::string text = std::to_string(whole % 1000);
    if (whole >= 1000) text = std::to_string(whole / 1000) + "," + std::string(3 - text.size(), '0') + text;
    const std::string fraction = std::to_string(cents % 100);
    return text + "." + std::string(2 - fraction.size(), '0') + fraction;
}

// The words of a PDF's pages, each with its box, and each page's size (pdftotext -bbox).
struct PdfWord {
    QRectF box;
    QString text;
};
struct PdfPage {
    QSizeF size;
    std::vector<PdfWord> words;
};
std::vector<PdfPage> PdfWords(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    reader.waitForFinished();
    std::vector<PdfPage> pages;
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch() && !pages.empty()) {
            const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
            pages.back().words.push_back({QRectF(topLeft, bottomRight), w.captured(5)});
        }
    }
    return pages;
}

class ChartColumnsOnScreenTest : public X11ProgramTest, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        X11ProgramTest::SetUp();
        // A configuration folder of this test's own: what it chooses is read by its own runs alone.
        previousConfiguration_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configuration_.path().toLocal8Bit());
        if (GetParam() == Desktop::UnderOpenbox) {
            openbox_.emplace();
            ASSERT_TRUE(openbox_->started()) << "openbox is missing";
            ASSERT_TRUE(WaitUntil([] { return platform::WindowManagerPresent(); }, 10000));
            QTest::qWait(500);  // it names itself before it has finished starting
        } else {
            ASSERT_FALSE(platform::WindowManagerPresent());
        }
    }
    void TearDown() override {
        openbox_.reset();
        qputenv("XDG_CONFIG_HOME", previousConfiguration_);
        X11ProgramTest::TearDown();
    }

    // The main window active, once the splash screen is gone (it stands above every box).
    static void WaitForTheWindow(HWND main) {
        platform::testing::FireTimer(main, kSplashTimer);
        ASSERT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }, 10000));
    }

    QString SettingsFile() const { return configuration_.filePath(QStringLiteral("stipendo/columns")); }

    // Opens Columns... with Shift+F10 and L, and runs `whileOpen` on the Chart Columns dialog
    // once it is up and active (inside its own loop, so that input sent then reaches it);
    // `whileOpen` ends it.
    static void ColumnsFromTheKeyboard(HWND main, const std::function<void(HWND dialog)>& whileOpen) {
        bool opened = false;
        QTimer poll;
        const QDeadlineTimer deadline(10000);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* active = QApplication::activeWindow();
            if (active && active->windowTitle() == "Chart Columns") {
                poll.stop();
                opened = true;
                const HWND dialog = platform::HandleOfWidget(active);
                EXPECT_EQ(GetParent(dialog), main);
                whileOpen(dialog);
            } else if (deadline.hasExpired()) {
                poll.stop();
            }
        });
        poll.start(50);
        Input({"key", "shift+F10", "sleep", "1", "key", "l"});
        ASSERT_TRUE(opened) << "no Chart Columns dialog from the keyboard";
        EXPECT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }));
    }

    // Types into a field of the main window, reached by its mnemonic, in place of what it held.
    static void TypeInto(const char* mnemonic, const QString& text) {
        Input({"key", mnemonic, "ctrl+a", "BackSpace"});
        if (!text.isEmpty()) Input({"type", text});
    }

    // Presses `keys` and answers the warning box they bring up with Enter; returns its text.
    static QString Warning(const QStringList& keys) {
        auto text = std::make_shared<QString>();
        WhenModal<QMessageBox>([text](QMessageBox* box) {
            if (box == nullptr) return;
            *text = box->text();
            // Keys reach it once the window manager, if any, has made it active.
            EXPECT_TRUE(WaitUntil([box] { return box->isActiveWindow(); }, 10000));
            Input({"key", "Return"});
        });
        Input(keys);
        EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        return *text;
    }

    // On the screen, each title of the column header stands over its column: its ink begins and
    // ends where the rows' cells put its first and last letters, however far the rows are
    // scrolled, and the header's text is moved by as much as the rows (the platform's offset).
    // Every title over the rows' room shows whole; those the list's edges cut are passed over,
    // but never the first while the rows are not scrolled, nor the last while they are scrolled
    // to their end.
    static void ExpectTitlesOverTheirColumns(HWND main) {
        auto* list = qobject_cast<QListWidget*>(Control(main, ChartList));
        const QWidget* header = Control(main, IDC_COLUMN_HEADER);
        const QScrollBar* bar = list->horizontalScrollBar();
        EXPECT_EQ(platform::StaticTextOffset(header), bar->value());
        QTest::qWait(100);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QFontMetricsF metrics(list->font());  // the rows' and the header's
        const double cell = metrics.horizontalAdvance(QLatin1Char('0'));
        const QRect viewport(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
        const int rowsStart = viewport.left() + 2 - bar->value();  // the rows stand 2 pixels in
        const QRect headerArea(header->mapToGlobal(QPoint(0, 0)), header->size());

        const QString text = QString::fromStdString(Text(main, IDC_COLUMN_HEADER));
        static const QRegularExpression titlePattern(QStringLiteral("\\S+"));
        QStringList seen;
        for (const QRegularExpressionMatch& title : titlePattern.globalMatch(text)) {
            // Where the rows' text puts these letters.
            const QRectF ink =
                metrics.tightBoundingRect(title.captured())
                    .translated(rowsStart + metrics.horizontalAdvance(text.left(title.capturedStart())), 0);
            const int first = qRound(ink.left());
            const int last = qRound(ink.right()) - 1;
            const int margin = qRound(cell);
            if (first - margin < viewport.left() || last + margin > viewport.right()) continue;
            const std::set<int> found = InkColumns(
                screen, QRect(first - margin, headerArea.top(), last - first + 2 * margin, headerArea.height()));
            ASSERT_FALSE(found.empty()) << title.captured().toStdString() << " is not on the screen";
            EXPECT_NEAR(*found.begin(), first, 2) << title.captured().toStdString();
            EXPECT_NEAR(*found.rbegin(), last, 2) << title.captured().toStdString();
            seen << title.captured();
        }
        const QStringList titles = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (bar->value() == 0) {
            EXPECT_TRUE(seen.contains(titles.first())) << seen.join(' ').toStdString();
        }
        if (bar->value() == bar->maximum()) {
            EXPECT_TRUE(seen.contains(titles.last())) << seen.join(' ').toStdString();
        }
        EXPECT_GE(seen.size(), 3) << seen.join(' ').toStdString();
    }

private:
    QTemporaryDir configuration_;
    QByteArray previousConfiguration_;
    std::optional<WindowManager> openbox_;
};

TEST_P(ChartColumnsOnScreenTest, ColumnsFromTheKeyboardABiweeklyChartAndTheChoiceRememberedByTheNextRun) {
    const std::string header = "   Hourly          Weekly        Biweekly         Monthly           Yearly";
    RunProgram([&](HWND main) {
        WaitForTheWindow(main);
        ColumnsFromTheKeyboard(main, [&](HWND dialog) {
            // The focus on the first box, the columns in force checked; Alt+I checks Biweekly.
            EXPECT_EQ(QApplication::focusWidget(), Control(dialog, ColumnBox(Hourly)));
            EXPECT_EQ(CheckedColumns(dialog), (std::vector<PayPeriod>{Hourly, Weekly, Monthly, Yearly}));
            Input({"key", "alt+i"});
            EXPECT_EQ(QApplication::focusWidget(), Control(dialog, ColumnBox(Biweekly)));
            EXPECT_EQ(CheckedColumns(dialog), (std::vector<PayPeriod>{Hourly, Weekly, Biweekly, Monthly, Yearly}));
            Input({"key", "Return"});
        });
        EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_START_WAGE));
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER), header);
        EXPECT_EQ(WageTypes(main), (std::vector<std::string>{"Hourly", "Weekly", "Biweekly", "Monthly", "Yearly"}));

        // A biweekly chart as a user types it, with the increment the type offers.
        Input({"type", "2000"});
        TypeInto("alt+o", "3000");
        Input({"key", "alt+t", "b"});
        EXPECT_EQ(Text(main, IDC_INCREMENT), "100.00");
        Input({"key", "Return"});
        EXPECT_EQ(Text(main, IDC_START_WAGE), "2000.00");
        EXPECT_EQ(Text(main, IDC_END_WAGE), "3000.00");
        EXPECT_EQ(QApplication::focusWidget(), Control(main, ChartList));
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER), header);
        ASSERT_EQ(Rows(main), 11);
        EXPECT_EQ(Row(main, 0), "      25.00        1,000.00        2,000.00        4,333.33        52,000.00");
        EXPECT_EQ(Row(main, 10), "      37.50        1,500.00        3,000.00        6,500.00        78,000.00");
        for (int i = 0; i < 11; ++i) {
            const QStringList fields = QString::fromStdString(Row(main, i)).simplified().split(QLatin1Char(' '));
            ASSERT_EQ(fields.size(), 5) << Row(main, i);
            EXPECT_EQ(fields[2].toStdString(), Grouped(200000 + i * 10000));
        }
    });
    // The next run shows the columns chosen, and offers their types.
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              "# The columns of Stipendo's chart, as chosen in its Chart Columns dialog.\n"
              "columns = hourly, weekly, biweekly, monthly, yearly\n");
    bool ran = false;
    RunProgram([&](HWND main) {
        ran = true;
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER), header);
        EXPECT_EQ(WageTypes(main), (std::vector<std::string>{"Hourly", "Weekly", "Biweekly", "Monthly", "Yearly"}));
    });
    EXPECT_TRUE(ran) << "the next run showed no window";
}

TEST_P(ChartColumnsOnScreenTest, AllNineColumnsScrollSidewaysUnderTheirHeaderAndPrintWholeRows) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("nine.pdf"));
    RunProgram([&](HWND main) {
        WaitForTheWindow(main);
        // Every box the dialog leaves unchecked, clicked.
        ColumnsFromTheKeyboard(main, [&](HWND dialog) {
            for (const PayPeriod period : {Daily, Biweekly, Semimonthly, Quarterly, Overtime}) {
                QWidget* box = Control(dialog, ColumnBox(period));
                ClickAt(box, QPoint(box->width() / 2, box->height() / 2));
            }
            EXPECT_EQ(CheckedColumns(dialog), std::vector<PayPeriod>(kPayPeriods.begin(), kPayPeriods.end()));
            Input({"key", "Return"});
        });
        TypeInto("alt+r", "1");
        TypeInto("alt+o", "100");
        Input({"key", "Return"});
        ASSERT_EQ(Rows(main), 100);
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER),
                  "   Hourly           Daily          Weekly        Biweekly     Semimonthly         Monthly        "
                  "Quarterly           Yearly      Overtime");

        // Scrolled with the keyboard, a step, a few more, and to the end.
        auto* list = qobject_cast<QListWidget*>(Control(main, ChartList));
        const QScrollBar* bar = list->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), list);
        ExpectTitlesOverTheirColumns(main);
        for (const char* steps : {"1", "3", "3", "3", "200"}) {
            SCOPED_TRACE(steps);
            const int before = bar->value();
            Input({"key", "--repeat", steps, "--delay", "5", "Right"});
            EXPECT_GT(bar->value(), before);
            ExpectTitlesOverTheirColumns(main);
        }
        EXPECT_EQ(bar->value(), bar->maximum());

        // Printed to a PDF file through the Print dialog.
        auto printDialog = std::make_shared<bool>(false);
        WhenModal<QPrintDialog>([pdf, printDialog](QPrintDialog* dialog) {
            if (dialog) AnswerPrintDialog({pdf}, printDialog.get());
        });
        Input({"key", "alt+p"});
        EXPECT_TRUE(*printDialog);
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(pdf) && Widget(main)->isActiveWindow(); }, 20000));

        // Every row whole on one line of the pages, and every word within its page.
        const PdfContents printed = ReadPdf(pdf);
        EXPECT_GE(printed.pages, 2);
        QSet<QString> lines;
        for (const QString& line : printed.text.split(QLatin1Char('\n'))) lines.insert(line.simplified());
        EXPECT_TRUE(lines.contains(
            QStringLiteral("Hourly Daily Weekly Biweekly Semimonthly Monthly Quarterly Yearly Overtime")));
        for (int i = 0; i < Rows(main); ++i) {
            const QString row = QString::fromStdString(Row(main, i)).simplified();
            EXPECT_TRUE(lines.contains(row)) << row.toStdString();
        }
        const std::vector<PdfPage> pages = PdfWords(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), printed.pages);
        for (const PdfPage& page : pages) {
            const QRectF paper(QPointF(0, 0), page.size);
            for (const PdfWord& word : page.words) {
                EXPECT_TRUE(paper.contains(word.box)) << word.text.toStdString() << " leaves its page";
            }
        }

        // Back to the default columns while scrolled to the end: the rows fit again, unscrolled,
        // and so does their header.
        ColumnsFromTheKeyboard(main, [](HWND) { Input({"key", "alt+e", "sleep", "0.3", "key", "Return"}); });
        EXPECT_EQ(Text(main, IDC_COLUMN_HEADER), "   Hourly          Weekly         Monthly           Yearly");
        EXPECT_FALSE(bar->isVisible());
        ExpectTitlesOverTheirColumns(main);
    });
}

TEST_P(ChartColumnsOnScreenTest, PercentageStepsTypedAndRefusedWithTheFocusLeftWhereItWas) {
    RunProgram([&](HWND main) {
        WaitForTheWindow(main);
        Input({"type", "20"});
        TypeInto("alt+o", "30");
        TypeInto("alt+i", "3%");
        Input({"key", "Return"});
        EXPECT_EQ(Text(main, IDC_INCREMENT), "3.00%");
        EXPECT_EQ(Text(main, IDC_END_WAGE), "29.40");
        const char* const hourly[] = {"20.00", "20.60", "21.22", "21.86", "22.52", "23.20", "23.90",
                                      "24.62", "25.36", "26.12", "26.90", "27.71", "28.54", "29.40"};
        ASSERT_EQ(Rows(main), static_cast<LRESULT>(std::size(hourly)));
        for (int i = 0; i < Rows(main); ++i) {
            EXPECT_EQ(QString::fromStdString(Row(main, i)).simplified().section(QLatin1Char(' '), 0, 0), hourly[i])
                << i;
        }
        EXPECT_EQ(Row(main, 13), "      29.40        1,176.00        5,096.00        61,152.00");

        // Each refusal: its one warning, the chart empty, the fields tidied, and the focus back
        // where Calculate was asked for (Enter in the field, or the button's mnemonic, which
        // leaves the focus there), as for every increment the chart refuses.
        struct Case {
            const char* start;
            const char* end;
            const char* increment;
            const char* calculate;
            const char* warning;
            const char* shown;
        };
        const char* const percentRange =
            "Increment percentage out of range.\n\nIncrement percentage range is 0.01% to 100.00%\n"
            "Please re-enter increment.";
        const char* const amountRange =
            "Increment value out of range.\n\nIncrement range is 0.01 to 9,000,000.00\nPlease re-enter increment.";
        const Case refused[] = {
            {"20", "30", "0%", "Return", percentRange, "0.00%"},
            {"20", "30", "100.01%", "alt+c", percentRange, "100.01%"},
            {"20", "30", "%3", "Return", amountRange, "0.00"},  // no readable increment
            {"20", "30", "0", "alt+c", amountRange, "0.00"},
            {"0.01", "", "0.01%", "Return",
             "An increment of 0.01% does not raise 0.01 by a cent.\n\nPlease enter a larger increment.", "0.01%"},
        };
        for (const Case& c : refused) {
            SCOPED_TRACE(c.increment);
            TypeInto("alt+r", QString::fromLatin1(c.start));
            TypeInto("alt+o", QString::fromLatin1(c.end));
            TypeInto("alt+i", QString::fromLatin1(c.increment));
            EXPECT_EQ(Warning({"key", c.calculate}).toStdString(), c.warning);
            EXPECT_EQ(Rows(main), 0);
            EXPECT_EQ(Text(main, IDC_INCREMENT), c.shown);
            EXPECT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }));
            EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_INCREMENT));
            EXPECT_EQ(FocusedAccessibleObjects(), 1);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Desktops, ChartColumnsOnScreenTest, ::testing::Values(Desktop::Bare, Desktop::UnderOpenbox),
                         [](const ::testing::TestParamInfo<Desktop>& desktop) {
                             return desktop.param == Desktop::Bare ? "WithoutAWindowManager" : "UnderAWindowManager";
                         });

}  // namespace
}  // namespace stipendo::testing
