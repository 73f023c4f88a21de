// The window under other locales: it comes up, and amounts are read and written as everywhere
// else (a "." for the point, a "," between thousands), whatever the locale's own rules.
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <string>

#include "engine/chart.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"
#include "tests/support/running_copy.h"
#include "tests/support/test_locales.h"
#include "tests/support/wait_until.h"

namespace stipendo::testing {
namespace {

class LocaleTest : public ProgramTest {
protected:
    void TearDown() override {
        std::setlocale(LC_ALL, previous_.c_str());
        QLocale::setDefault(previousQt_);
        ProgramTest::TearDown();
    }

    // Switches this process to the locale, as a program started under it would be.
    bool Use(const QString& locale) {
        qputenv("LOCPATH", TestLocalesFolder().toLocal8Bit());
        if (std::setlocale(LC_ALL, locale.toLatin1().constData()) == nullptr) return false;
        QLocale::setDefault(QLocale(locale.left(5)));
        return true;
    }

    std::string previous_ = std::setlocale(LC_ALL, nullptr);
    QLocale previousQt_;
};

TEST_F(LocaleTest, TheWindowComesUpUnderEveryLocale) {
    for (const QString& locale : kTestLocales) {
        SCOPED_TRACE(locale.toStdString());
        if (!TestLocaleAvailable(locale)) GTEST_SKIP() << locale.toStdString() << " was not compiled (package locales)";
        QTemporaryDir runtime;
        auto copy = StartCopy(runtime.path(), UnderLocale(QProcessEnvironment::systemEnvironment(), locale));
        EXPECT_TRUE(WaitUntil([&] { return FindMainWindowIn(runtime.path()).startsWith("WINDOW "); }, 20000))
            << "no main window: " << copy->readAllStandardError().toStdString();
        copy->kill();
        copy->waitForFinished();
    }
}

TEST_F(LocaleTest, AmountsAreReadAndWrittenTheSameUnderEveryLocale) {
    for (const QString& locale : kTestLocales) {
        SCOPED_TRACE(locale.toStdString());
        if (!TestLocaleAvailable(locale) || !Use(locale)) GTEST_SKIP() << locale.toStdString() << " is not available";
        messageBoxes.clear();
        RunProgram([&](HWND main) {
            // Refused figures come back tidied, and are refused again: never a chart from 1.00.
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run);
                if (run == 1) FillFields(main, "1e308", "2e308", "1");
                SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
                EXPECT_EQ(Text(main, IDC_START_WAGE), "1.00E308");
                EXPECT_EQ(Text(main, IDC_END_WAGE), "1.80E308");
                EXPECT_EQ(Rows(main), 0);
                EXPECT_EQ(messageBoxes.size(), static_cast<std::size_t>(run));
            }
            Calculate(main, "1.5", "3", "0.5");
            ASSERT_EQ(Rows(main), 4);
            char row[128];
            SendDlgItemMessage(main, ChartList, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(row));
            EXPECT_STREQ(row, "       3.00          120.00          520.00         6,240.00");
            EXPECT_EQ(Text(main, IDC_INCREMENT), "0.50");
        });
    }
}

}  // namespace
}  // namespace stipendo::testing
