// The command line, run as a user runs it: the program itself, with no display at all.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/killed_at_rename.h"
#include "tests/support/no_unnamed_files.h"
#include "tests/support/private_cups.h"
#include "tests/support/save_targets.h"
#include "tests/support/session_bus.h"
#include "tests/support/test_locales.h"

namespace {

using stipendo::testing::DescribeTarget;
using stipendo::testing::kTestLocales;
using stipendo::testing::SaveTarget;
using stipendo::testing::SaveTargets;
using stipendo::testing::TestLocaleAvailable;
using stipendo::testing::UnderLocale;

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The environment of an ssh session or a cron job: no display of any kind.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

Outcome Stipendo(const QStringList& arguments, const QProcessEnvironment& environment = NoDisplay()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(STIPENDO_PROGRAM), arguments);
    process.waitForFinished(60000);
    Outcome run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The program run with its standard output on a terminal (script's), as a user types it; what it
// said there (both streams) is `out`.
Outcome StipendoOnATerminal(const QString& arguments) {
    QProcess terminal;
    terminal.setProcessEnvironment(NoDisplay());
    terminal.start("script", {"-qec", QStringLiteral(STIPENDO_PROGRAM) + " " + arguments, "/dev/null"});
    terminal.waitForFinished(60000);
    Outcome run;
    run.exitCode = terminal.exitStatus() == QProcess::NormalExit ? terminal.exitCode() : -1;
    run.out = QString::fromUtf8(terminal.readAllStandardOutput());
    return run;
}

// The text of a PDF's pages, as pdftotext lays it out.
QString PdfText(const QString& pdf) {
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

const QString kRangeMessage =
    "Start and/or End Wage out of range.\n\n1) Hourly Wage range is 0.00 to 48,076.92\n"
    "2) Start wage must be less than end wage\n\nPlease re-enter wages.\n";

TEST(CommandLineTest, HelpAndVersion) {
    for (const char* help : {"--help", "-h"}) {
        const Outcome run = Stipendo({help});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("Usage:\n")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("stipendo print START [END]"));
        EXPECT_EQ(run.err, "");
    }
    const Outcome version = Stipendo({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.contains(QRegularExpression("^Stipendo 1\\.0a\\nbuilt \\d{4}-\\d\\d-\\d\\d\\n$")))
        << version.out.toStdString();
}

TEST(CommandLineTest, TheChartAsTextCsvAndJson) {
    const Outcome text = Stipendo({"chart", "5", "7"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out,
              "   Hourly          Weekly         Monthly           Yearly\n"
              "       5.00          200.00          866.67        10,400.00\n"
              "       6.00          240.00        1,040.00        12,480.00\n"
              "       7.00          280.00        1,213.33        14,560.00\n");
    EXPECT_EQ(text.err, "");
    const Outcome csv = Stipendo({"chart", "5", "7", "--format", "csv"});
    EXPECT_EQ(csv.out,
              "Hourly,Weekly,Monthly,Yearly\r\n5.00,200.00,866.67,10400.00\r\n6.00,240.00,1040.00,12480.00\r\n"
              "7.00,280.00,1213.33,14560.00\r\n");
    const Outcome json = Stipendo({"chart", "5", "6", "--format=JSON"});
    EXPECT_EQ(json.out,
              "[\n  {\"hourly\": 5.00, \"weekly\": 200.00, \"monthly\": 866.67, \"yearly\": 10400.00},\n"
              "  {\"hourly\": 6.00, \"weekly\": 240.00, \"monthly\": 1040.00, \"yearly\": 12480.00}\n]\n");
    // The type's own increment; a start alone is one row; the fields are read as the window reads them.
    EXPECT_EQ(Stipendo({"chart", "1000", "1200", "--type", "MONTHLY", "--format", "csv"}).out,
              "Hourly,Weekly,Monthly,Yearly\r\n5.77,230.77,1000.00,12000.00\r\n6.35,253.85,1100.00,13200.00\r\n"
              "6.92,276.92,1200.00,14400.00\r\n");
    // White space around a figure and an exponent are part of reading it.
    EXPECT_EQ(Stipendo({"chart", " 1e1 ", "--format", "csv"}).out,
              "Hourly,Weekly,Monthly,Yearly\r\n10.00,400.00,1733.33,20800.00\r\n");
}

TEST(CommandLineTest, RefusalsAndUnreadableCommandLines) {
    struct Case {
        QStringList arguments;
        QString errorStart;
    };
    const QString usage = "\n\nUsage:\n";
    const Case cases[] = {
        {{"chart", "10", "5"}, kRangeMessage},
        {{"chart", "-5", "10"}, kRangeMessage},
        {{"chart", "0", "0", "--increment", "0"},
         "Start Wage, End Wage, and Increment\nvalue cannot all be equal to zero."},
        {{"chart", "1", "2", "--increment", "1e308"}, "Increment value out of range."},
        {{"chart", "5", "--type", "overtime"},
         "stipendo: unknown wage type \"overtime\" (hourly, daily, weekly, biweekly, semimonthly, monthly, "
         "quarterly or yearly)" +
             usage},
        {{"chart", "5", "--colour", "red"}, "stipendo: unknown option \"--colour\" for chart" + usage},
        {{"chart"}, "stipendo: chart needs a start wage" + usage},
        {{"chart", "1", "2", "3"}, "stipendo: one start and one end wage at most: \"3\" is one too many" + usage},
        {{"print", "5", "--format", "csv"}, "stipendo: unknown option \"--format\" for print" + usage},
        {{"print", "5", "--copies", "0"}, "stipendo: --copies takes a number from 1 to 65535, not \"0\"" + usage},
        {{"print", "5", "--pdf", "a.pdf", "--printer", "q"},
         "stipendo: --pdf and --printer cannot both be given" + usage},
        {{"frobnicate"}, "stipendo: unknown command \"frobnicate\"" + usage},
        // A figure is read whole: text that is not read is refused, not dropped.
        {{"chart", "1,5"}, "stipendo: cannot read \"1,5\" as an amount (read up to \"1\")\n"},
        {{"chart", "abc"}, "stipendo: cannot read \"abc\" as an amount\n"},
        {{"print", "5abc", "--pdf", "a.pdf"}, "stipendo: cannot read \"5abc\" as an amount (read up to \"5\")\n"},
        {{"chart", "5", "--increment", "1x"}, "stipendo: cannot read \"1x\" as an amount (read up to \"1\")\n"},
        // -- ends the options: what follows is figures.
        {{"chart", "--", "--type"}, "stipendo: cannot read \"--type\" as an amount\n"},
        {{"chart", "--", "-5", "10"}, kRangeMessage},
        // What an argument holds reaches the terminal escaped, and a long one is cut.
        {{"chart", "5", "--type", "\x1b[2J\u202Eevil\tx"},
         "stipendo: unknown wage type \"\\x1B[2J\\u202Eevil\\tx\" (hourly"},
        {{"chart", "5", "--format", QString(10000, 'x')},
         "stipendo: unknown format \"" + QString(64, 'x') + "\"... (10000 bytes) (text, csv, json, xlsx or ods)" +
             usage},
        // An empty or blank figure, or one that ends in an exponent, is no figure.
        {{"chart", ""}, "stipendo: cannot read \"\" as an amount\n"},
        {{"chart", "  ", "10"}, "stipendo: cannot read \"  \" as an amount\n"},
        {{"chart", "5e+"}, "stipendo: cannot read \"5e+\" as an amount"},
        {{"chart", "5", "--hours-per-week", "37.5e"},
         "stipendo: cannot read \"37.5e\" as a figure (read up to \"37.5\")\n"},
        // --help and --version take nothing after them; --steps takes no END.
        {{"--help", "--bogus"}, "stipendo: --help takes nothing after it, not \"--bogus\"" + usage},
        {{"--version", "x"}, "stipendo: --version takes nothing after it, not \"x\"" + usage},
        {{"chart", "5", "10", "--steps", "3"}, "stipendo: END and --steps cannot both be given" + usage},
        {{"chart", "5", "--steps", "201"}, "stipendo: --steps takes a number from 1 to 200, not \"201\"" + usage},
        {{"chart", "5", "--increment", "3%%"}, "stipendo: cannot read \"3%%\" as an amount or a percentage\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = Stipendo(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith(c.errorStart)) << run.err.toStdString();
    }
}

TEST(CommandLineTest, OutputThatCannotBeWrittenIsAFailureThatIsSaid) {
    // Standard output full, or closed by whoever started the program: every command that
    // writes there says so and fails.
    struct Case {
        const char* redirection;
        const char* reason;
    };
    const Case cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const Case& c : cases) {
        for (const QString& command : {QString("chart 5 7"), QString("--help"), QString("--version")}) {
            SCOPED_TRACE(command.toStdString() + " " + c.redirection);
            QProcess shell;
            shell.setProcessEnvironment(NoDisplay());
            shell.start("/bin/sh", {"-c", "exec \"$0\" " + command + " " + c.redirection, STIPENDO_PROGRAM});
            ASSERT_TRUE(shell.waitForFinished(60000));
            EXPECT_EQ(shell.exitCode(), 1);
            EXPECT_EQ(QString::fromUtf8(shell.readAllStandardError()),
                      QString("stipendo: cannot write the output: ") + c.reason + "\n");
        }
    }
}

TEST(CommandLineTest, EveryLocaleGetsTheSameOutput) {
    // What the command line writes and reads follows no locale: the same bytes as under C.
    QTemporaryDir folder;
    const QList<QStringList> commands = {
        {"chart", "1.5", "3", "--increment", "0.5"},
        {"chart", "1200.5", "--type", "weekly", "--format", "csv"},
        {"chart", "5", "6", "--format", "json"},
        {"chart", "1e308", "2e308"},
        {"chart", "1,5"},
        {"--help"},
    };
    const QString cPdf = folder.filePath("C.pdf");
    ASSERT_EQ(Stipendo({"print", "0.5", "99.5", "--pdf", cPdf}).exitCode, 0);
    ASSERT_TRUE(PdfText(cPdf).contains("Hourly wages between 0.50 and 99.50 incremented by 1.00/Hour"));
    for (const QString& locale : kTestLocales) {
        SCOPED_TRACE(locale.toStdString());
        if (!TestLocaleAvailable(locale)) GTEST_SKIP() << locale.toStdString() << " was not compiled (package locales)";
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString());
            const Outcome expected = Stipendo(command);
            const Outcome run = Stipendo(command, UnderLocale(NoDisplay(), locale));
            EXPECT_EQ(run.exitCode, expected.exitCode);
            EXPECT_EQ(run.out, expected.out);
            EXPECT_EQ(run.err, expected.err);
        }
        // And the printed pages say the same.
        const QString pdf = folder.filePath(locale + ".pdf");
        ASSERT_EQ(Stipendo({"print", "0.5", "99.5", "--pdf", pdf}, UnderLocale(NoDisplay(), locale)).exitCode, 0);
        EXPECT_EQ(PdfText(pdf), PdfText(cPdf));
    }
}

TEST(CommandLineTest, AnotherPayWeekAndChosenColumns) {
    const Outcome office = Stipendo({"chart", "20", "--hours-per-week", "37.5", "--format", "csv", "--columns",
                                     "HOURLY,daily,weekly,biweekly,semimonthly,monthly,quarterly,yearly"});
    EXPECT_EQ(office.exitCode, 0) << office.err.toStdString();
    EXPECT_EQ(office.out,
              "Hourly,Daily,Weekly,Biweekly,Semimonthly,Monthly,Quarterly,Yearly\r\n"
              "20.00,150.00,750.00,1500.00,1625.00,3250.00,9750.00,39000.00\r\n");
    const Outcome paidWeeks = Stipendo({"chart", "48000", "--type", "yearly", "--weeks-per-year=48", "--days-per-week",
                                        "4", "--format", "json", "--columns", "daily,hourly"});
    EXPECT_EQ(paidWeeks.out, "[\n  {\"daily\": 250.00, \"hourly\": 25.00}\n]\n");
    // A figure of the basis is what a field would show: 37.125 is 37.12, on the page and in the
    // amounts; 40.001 is the default 40.
    EXPECT_EQ(Stipendo({"chart", "20", "--hours-per-week", "37.125", "--format", "csv"}).out,
              "Hourly,Weekly,Monthly,Yearly\r\n20.00,742.40,3217.07,38604.80\r\n");
    EXPECT_EQ(Stipendo({"chart", "20", "--hours-per-week", "40.001"}).out, Stipendo({"chart", "20"}).out);
    QTemporaryDir folder;
    ASSERT_EQ(Stipendo({"print", "20", "--hours-per-week", "37.125", "--pdf", folder.filePath("b.pdf")}).exitCode, 0);
    EXPECT_TRUE(PdfText(folder.filePath("b.pdf")).contains("37.12 hours a week, 52 weeks a year"));
    // A figure of the basis out of range or not read whole: the warning, exit 2.
    struct Case {
        QStringList arguments;
        QString error;
    };
    const Case cases[] = {
        {{"chart", "5", "--hours-per-week", "169"},
         "Hours per week out of range.\n\nHours per week range is 0.01 to 168.00\n"
         "Please re-enter hours per week.\n"},
        {{"print", "5", "--weeks-per-year", "0", "--pdf", "x.pdf"}, "Weeks per year out of range."},
        {{"chart", "5", "--days-per-week", "5 days"},
         "stipendo: cannot read \"5 days\" as a figure (read up to \"5\")\n"},
        {{"chart", "5", "--overtime-rate", "3.5"}, "Overtime rate out of range."},
        {{"chart", "5", "--columns", "hourly,fortnightly"},
         "stipendo: unknown pay period \"fortnightly\" in --columns"},
        {{"print", "5", "--columns", "hourly,Hourly", "--pdf", "x.pdf"}, "stipendo: --columns names \"Hourly\" twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = Stipendo(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(c.error)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLineTest, AChartCutAtTwoHundredRowsIsWrittenWithAWarning) {
    const Outcome run = Stipendo({"chart", "0", "1000"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.count('\n'), 201);  // the header and 200 rows
    EXPECT_TRUE(run.out.endsWith("     199.00        7,960.00       34,493.33       413,920.00\n"));
    EXPECT_TRUE(run.err.startsWith("Output Range has been truncated.")) << run.err.toStdString();
}

TEST(CommandLineTest, PrintsCollatedCopiesToAPdfFile) {
    QTemporaryDir folder;
    const QString pdf = folder.filePath("chart.pdf");
    const Outcome run = Stipendo({"print", "0", "199", "--pdf", pdf, "--copies", "2", "--collate"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString pages = PdfText(pdf);
    QStringList order;
    for (const auto& match : QRegularExpression("Wage Chart - Page (\\d) of (\\d)").globalMatch(pages)) {
        order << match.captured(1) + "/" + match.captured(2);
    }
    EXPECT_EQ(order, QStringList({"1/4", "2/4", "3/4", "4/4", "1/4", "2/4", "3/4", "4/4"}));
    EXPECT_EQ(pages.count("Hourly wages between 0.00 and 199.00 incremented by 1.00/Hour"), 8);
    // The pages' face is asked for by name, whatever the system's monospace is.
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    fonts.waitForFinished();
    EXPECT_TRUE(fonts.readAllStandardOutput().contains("DejaVuSansMono"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.pdf"});
}

// The names in a folder as the file system holds them, byte for byte.
QList<QByteArray> NamesIn(const QString& folder) {
    QList<QByteArray> names;
    if (DIR* listing = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") names << name;
        }
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CommandLineTest, APdfOntoAPipeADeviceOrALoopIsRefusedAndAFileKeepsItsOwnerAndMode) {
    int tried = 0;
    for (const SaveTarget& target : SaveTargets()) {
        SCOPED_TRACE(target.name);
        QTemporaryDir folder;
        const QString name = QString::fromLatin1(target.name) + ".pdf";
        const QString path = folder.filePath(name);
        if (!stipendo::testing::MakeTarget(target.kind, path)) continue;  // not for this user
        ++tried;
        const QString before = DescribeTarget(path);
        const Outcome run = Stipendo({"print", "5", "--pdf", path});
        if (*target.reason) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "Could not save \"" + path + "\".\n\n" + target.reason + "\n");
            EXPECT_EQ(DescribeTarget(path), before);
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // A new PDF, with the old file's owner and mode.
            EXPECT_EQ(DescribeTarget(path).section(" holding ", 0, 0), before.section(" holding ", 0, 0));
            EXPECT_TRUE(DescribeTarget(path).endsWith(" holding %PDF-1.4")) << DescribeTarget(path).toStdString();
        }
        EXPECT_EQ(NamesIn(folder.path()), QList<QByteArray>{QFile::encodeName(name)}) << "something else was left";
    }
    EXPECT_GE(tried, 3);
}

TEST(CommandLineTest, APdfFileNameIsKeptByteForByte) {
    QTemporaryDir folder;
    // Through a shell, as a name that is not UTF-8 cannot be passed as a QString.
    QProcess shell;
    shell.setProcessEnvironment(NoDisplay());
    shell.setWorkingDirectory(folder.path());
    shell.start("sh", {"-c", "exec \"$0\" print 5 --pdf \"$(printf '\\351 chart.pdf')\"", STIPENDO_PROGRAM});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(NamesIn(folder.path()), QList<QByteArray>{QByteArray("\xe9 chart.pdf")});
    unlink((QFile::encodeName(folder.path()) + "/\xe9 chart.pdf").constData());  // which QDir cannot name
}

// A file or queue name in a print failure reaches the terminal as every argument in a message
// does: quoted, escaped (control characters, bidi overrides, bytes that are not UTF-8) and cut,
// never raw or made into other characters.
TEST(CommandLineTest, NamesInPrintFailuresAreEscapedAndCut) {
    stipendo::testing::PrivateCups cups;
    const bool scheduler = stipendo::testing::PrivateCups::schedulerInstalled() && cups.start();
    struct Case {
        const char* name;
        QByteArray arguments;  // for the shell, after "print 5"
        QByteArray failure;    // standard error, whole
    };
    const QByteArray longQueue(300, 'q');
    const QByteArray shownQueue = "\"" + QByteArray(64, 'q') + "\"... (300 bytes)";
    // Without a scheduler the print service is out of reach; with one, it knows no such queue.
    const QByteArray queueReason = scheduler ? "There is no print queue named " + shownQueue + "."
                                             : QByteArray("The print service cannot be reached.");
    const Case cases[] = {
        {"a PDF in no folder", "--pdf \"$(printf '/nonexistent/a\\tb\\351\\342\\200\\256.pdf')\"",
         "Could not save \"/nonexistent/a\\tb\\xE9\\u202E.pdf\".\n\nNo such file or directory\n"},
        {"a long queue name", "--printer " + longQueue,
         "Could not print on " + shownQueue + ".\n\n" + queueReason + "\n"},
        {"a queue name with a line break", "--printer \"$(printf 'a\\nb\\033[2J')\"",
         "Could not print on \"a\\nb\\x1B[2J\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = NoDisplay();
        if (scheduler) environment.insert("CUPS_SERVER", cups.serverSocket());
        QProcess shell;
        shell.setProcessEnvironment(environment);
        shell.start("sh", {"-c", "exec \"$0\" print 5 " + QString::fromUtf8(c.arguments), STIPENDO_PROGRAM});
        ASSERT_TRUE(shell.waitForFinished(60000));
        EXPECT_EQ(shell.exitCode(), 1);
        const QByteArray errors = shell.readAllStandardError();
        EXPECT_TRUE(c.failure.endsWith('\n') ? errors == c.failure : errors.startsWith(c.failure))
            << errors.toStdString();
    }
}

TEST(CommandLineTest, CtrlCCancelsAPrintAndLeavesNothing) {
    QTemporaryDir folder;
    QFile old(folder.filePath("chart.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
    old.close();
    QProcess process;
    process.setProcessEnvironment(NoDisplay());
    process.start(QStringLiteral(STIPENDO_PROGRAM),
                  {"print", "0", "199", "--pdf", folder.filePath("chart.pdf"), "--copies", "2000"});
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(700);
    ASSERT_EQ(process.state(), QProcess::Running) << "the job ended before it could be cancelled";
    kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("cancelled"));
    // The file that was there is as it was, and nothing else was left.
    QFile kept(folder.filePath("chart.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the old file");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.pdf"});
}

// A print killed at the worst moment (the new PDF whole and named beside the old one, not yet
// renamed over it) leaves that file; the next write of the same file removes it. Only a file
// of that write's own making goes: not a user's file of a like name, not one a writer still
// holds, not a link or a folder.
TEST(CommandLineTest, APdfLeftByAKilledPrintIsRemovedByTheNextPrintOfIt) {
    if (!stipendo::testing::kKillAtRenameWorks) GTEST_SKIP() << "the kill at a rename works on x86-64 only";
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write("chart.pdf", "the old file"));
    QProcess killed;
    killed.setProcessEnvironment(NoDisplay());
    killed.setChildProcessModifier([] {
        if (!stipendo::testing::KillAtRename()) _exit(127);
    });
    killed.start(QStringLiteral(STIPENDO_PROGRAM), {"print", "5", "--pdf", folder.filePath("chart.pdf")});
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
    const QRegularExpression leftover("^chart\\.pdf\\.stipendo-\\w{6}$");
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(leftover);
    ASSERT_EQ(left.size(), 1) << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    QFile whole(folder.filePath(left[0]));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_TRUE(whole.readAll().trimmed().endsWith("%%EOF")) << "the file left is not the whole PDF";
    whole.close();

    // Beside it, what is not such a file: a user's, one a writer holds, a link and a folder.
    ASSERT_TRUE(write("chart.pdf.backup", "the user's"));
    ASSERT_TRUE(write("chart.pdf.stipendo-Locked", "being written"));
    QFile held(folder.filePath("chart.pdf.stipendo-Locked"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(QFile::link(folder.filePath("chart.pdf.backup"), folder.filePath("chart.pdf.stipendo-Linked")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("chart.pdf.stipendo-Folder"));

    const Outcome next = Stipendo({"print", "5", "--pdf", folder.filePath("chart.pdf")});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    QStringList after =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    after.sort();
    EXPECT_EQ(after, QStringList({"chart.pdf", "chart.pdf.backup", "chart.pdf.stipendo-Folder",
                                  "chart.pdf.stipendo-Linked", "chart.pdf.stipendo-Locked"}));
    QFile printed(folder.filePath("chart.pdf"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
}

// Where the file system has no unnamed files (vfat, NFS, FUSE), a document is written under a
// name of its own until it is whole: beside the PDF it replaces, or in the temporary folder for
// a queue. Ctrl+C, SIGTERM and SIGHUP stop the print all the same, leave nothing behind and
// exit as a shell reports that signal.
TEST(CommandLineTest, SignalsStopAPrintAndLeaveNothingWhereFilesMustBeNamed) {
    if (!stipendo::testing::kUnnamedFilesCanBeRefused) GTEST_SKIP() << "unnamed files are refused on x86-64 only";
    stipendo::testing::PrivateCups cups;
    const bool queue = stipendo::testing::PrivateCups::schedulerInstalled() && cups.start();
    if (!queue) std::printf("(no CUPS scheduler here: PDF files only; %s)\n", qPrintable(cups.error()));
    struct Case {
        int signal;
        int exitCode;
    };
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
        for (const bool toQueue : {false, true}) {
            if (toQueue && !queue) continue;
            SCOPED_TRACE(QString("signal %1 %2").arg(c.signal).arg(toQueue ? "queue" : "PDF").toStdString());
            QTemporaryDir folder;  // the PDF's folder, and the temporary folder
            QFile old(folder.filePath("chart.pdf"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old file");
            old.close();
            QProcessEnvironment environment = NoDisplay();
            environment.insert("TMPDIR", folder.path());
            if (toQueue) environment.insert("CUPS_SERVER", cups.serverSocket());
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setChildProcessModifier([] {
                if (!stipendo::testing::RefuseUnnamedFiles()) _exit(127);
            });
            QStringList arguments = {"print", "0", "199", "--copies", "2000"};
            arguments << (toQueue ? QStringList{"--printer", "StipendoTest"}
                                  : QStringList{"--pdf", folder.filePath("chart.pdf")});
            process.start(QStringLiteral(STIPENDO_PROGRAM), arguments);
            ASSERT_TRUE(process.waitForStarted());
            // The document being written, under its own name.
            const QRegularExpression document(toQueue ? "^stipendo-\\w{6}\\.pdf$" : "^chart\\.pdf\\.stipendo-\\w{6}$");
            QStringList files;
            for (int i = 0; i < 1000 && files.filter(document).isEmpty() && process.state() == QProcess::Running; ++i) {
                QThread::msleep(20);
                files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            }
            ASSERT_FALSE(files.filter(document).isEmpty())
                << "no named file was written: " << files.join(' ').toStdString()
                << process.readAllStandardError().toStdString();
            kill(static_cast<pid_t>(process.processId()), c.signal);
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode);
            EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("cancelled"));
            // The file that was there is as it was, and nothing else was left.
            QFile kept(folder.filePath("chart.pdf"));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "the old file");
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.pdf"});
            if (toQueue) {
                EXPECT_TRUE(cups.waitForJob(1000).isEmpty()) << "the printer was sent something";
            }
        }
    }
}

TEST(CommandLineTest, ARunningWindowCopyIsLeftAloneAndTheWindowNeedsADisplay) {
    QTemporaryDir runtime;
    QProcessEnvironment windowed = QProcessEnvironment::systemEnvironment();
    windowed.insert("QT_QPA_PLATFORM", "offscreen");
    windowed.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess window;
    window.setProcessEnvironment(windowed);
    window.start(QStringLiteral(STIPENDO_PROGRAM), QStringList());
    ASSERT_TRUE(window.waitForStarted());
    const QString socketPath = QDir(runtime.path()).filePath("stipendo.socket");
    bool listening = false;
    for (int i = 0; i < 200 && !listening; ++i) {
        QThread::msleep(50);
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        listening = socket.waitForConnected(50);
    }
    ASSERT_TRUE(listening) << "the window copy did not start";

    QProcessEnvironment alongside = NoDisplay();
    alongside.insert("XDG_RUNTIME_DIR", runtime.path());
    const Outcome chart = Stipendo({"chart", "5", "--format", "csv"}, alongside);
    EXPECT_EQ(chart.exitCode, 0);
    EXPECT_EQ(chart.out, "Hourly,Weekly,Monthly,Yearly\r\n5.00,200.00,866.67,10400.00\r\n");
    EXPECT_EQ(window.state(), QProcess::Running);
    window.kill();
    window.waitForFinished();

    // The window where no display can be opened: one line, exit 1.
    const Outcome noWindow = Stipendo({});
    EXPECT_EQ(noWindow.exitCode, 1);
    EXPECT_EQ(noWindow.err.count(QLatin1Char(10)), 1) << noWindow.err.toStdString();
    EXPECT_TRUE(noWindow.err.contains("no display")) << noWindow.err.toStdString();
}

// A Wayland display that no compositor serves (left in an ssh or tmux session's environment,
// or named outright) is said in one line, as a display that cannot be opened is, and the window
// exits 1 rather than being aborted by the toolkit.
TEST(CommandLineTest, AWaylandDisplayWithNoCompositorIsSaidInOneLine) {
    QTemporaryDir runtime;
    // A socket left behind by a compositor that has gone: there, but no one listens.
    const QString stale = runtime.filePath("wayland-stale");
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socket);  // bound, never listened, closed: the file stays
    }
    struct Case {
        const char* name;
        QStringList set;  // NAME=value
        QString said;
    };
    const Case cases[] = {
        {"no such display",
         {"WAYLAND_DISPLAY=wayland-gone", "XDG_SESSION_TYPE=wayland"},
         "the Wayland display \"wayland-gone\" cannot be reached"},
        {"a socket no one listens at",
         {"WAYLAND_DISPLAY=wayland-stale", "XDG_SESSION_TYPE=wayland"},
         "the Wayland display \"wayland-stale\" cannot be reached"},
        {"Wayland named, none there",
         {"QT_QPA_PLATFORM=wayland"},
         "the Wayland display \"wayland-0\" cannot be reached"},
        {"a whole path named",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + stale},
         "the Wayland display \"" + stale + "\" cannot be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = NoDisplay();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        for (const QString& entry : c.set) environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        const Outcome run = Stipendo({}, environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("Stipendo: " + c.said)) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith("; the window needs one (the command line does not: see --help)\n"))
            << run.err.toStdString();
    }
    EXPECT_EQ(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{"wayland-stale"});
}

}  // namespace

int main(int argc, char** argv) {
    // The window some tests start gets a session bus of the run's own, not the desktop's.
    stipendo::testing::SessionBus bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.address()));
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The command line prints its own output and messages only (no remark of the toolkit's, such as
// one about a missing runtime folder) and makes no file but the one it is asked for: not in the
// temporary folder, the home folder or the working folder.
TEST(CommandLineTest, SaysNothingButItsOwnAndLeavesNothingBehind) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir folder(root.path());
    for (const char* name : {"tmp", "home", "work"}) ASSERT_TRUE(folder.mkdir(QString::fromLatin1(name)));
    QProcessEnvironment environment = NoDisplay();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), folder.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    const QStringList runs[] = {{"--help"},
                                {"--version"},
                                {"chart", "5", "7"},
                                {"chart", "5", "7", "--format", "json"},
                                {"print", "5", "7", "--pdf", "chart.pdf"}};
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.filePath(QStringLiteral("work")));
        process.start(QStringLiteral(STIPENDO_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), "");
        EXPECT_EQ(process.readAllStandardOutput().isEmpty(), arguments.first() == "print");
        const auto contents = [&](const char* name) {
            return QDir(folder.filePath(QString::fromLatin1(name)))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        };
        EXPECT_EQ(contents("tmp"), QStringList{});
        EXPECT_EQ(contents("home"), QStringList{});
        EXPECT_EQ(contents("work"), arguments.first() == "print" ? QStringList{"chart.pdf"} : QStringList{});
        QFile::remove(folder.filePath(QStringLiteral("work/chart.pdf")));
    }
}

namespace stipendo {
namespace {

TEST(CommandLineTest, PayScalesInPercentageStepsAndANumberOfRows) {
    const Outcome hourly = Stipendo({"chart", "20", "30", "--increment", "3%", "--format", "csv"});
    EXPECT_EQ(hourly.exitCode, 0) << hourly.err.toStdString();
    EXPECT_EQ(hourly.out,
              "Hourly,Weekly,Monthly,Yearly\r\n"
              "20.00,800.00,3466.67,41600.00\r\n20.60,824.00,3570.67,42848.00\r\n21.22,848.80,3678.13,44137.60\r\n"
              "21.86,874.40,3789.07,45468.80\r\n22.52,900.80,3903.47,46841.60\r\n23.20,928.00,4021.33,48256.00\r\n"
              "23.90,956.00,4142.67,49712.00\r\n24.62,984.80,4267.47,51209.60\r\n25.36,1014.40,4395.73,52748.80\r\n"
              "26.12,1044.80,4527.47,54329.60\r\n26.90,1076.00,4662.67,55952.00\r\n27.71,1108.40,4803.07,57636.80\r\n"
              "28.54,1141.60,4946.93,59363.20\r\n29.40,1176.00,5096.00,61152.00\r\n");
    const QString yearlyRows =
        "Hourly,Weekly,Monthly,Yearly\r\n"
        "19.23,769.23,3333.33,40000.00\r\n19.71,788.46,3416.67,41000.00\r\n20.20,808.17,3502.08,42025.00\r\n"
        "20.71,828.38,3589.64,43075.63\r\n21.23,849.09,3679.38,44152.52\r\n21.76,870.31,3771.36,45256.33\r\n"
        "22.30,892.07,3865.64,46387.74\r\n22.86,914.37,3962.29,47547.43\r\n23.43,937.23,4061.34,48736.12\r\n"
        "24.02,960.66,4162.88,49954.52\r\n";
    const Outcome yearly =
        Stipendo({"chart", "40000", "60000", "--type", "yearly", "--increment", "2.5%", "--format", "csv"});
    EXPECT_TRUE(yearly.out.startsWith(yearlyRows)) << yearly.out.toStdString();
    EXPECT_TRUE(yearly.out.endsWith("28.55,1141.93,4948.35,59380.22\r\n"));
    EXPECT_EQ(yearly.out.count("\r\n"), 18);
    // The first ten rows of that chart, from a start and a number of rows.
    const Outcome tenRows =
        Stipendo({"chart", "40000", "--type", "yearly", "--increment", "2.5%", "--steps", "10", "--format", "csv"});
    EXPECT_EQ(tenRows.out, yearlyRows);
    EXPECT_EQ(Stipendo({"chart", "5", "--increment", "0.5", "--steps", "3", "--format", "csv"}).out,
              "Hourly,Weekly,Monthly,Yearly\r\n5.00,200.00,866.67,10400.00\r\n5.50,220.00,953.33,11440.00\r\n"
              "6.00,240.00,1040.00,12480.00\r\n");
    // Steps that pass the type's range are refused as an end out of range is.
    const Outcome beyond = Stipendo({"chart", "48000", "--increment", "100", "--steps", "2"});
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_EQ(beyond.err, kRangeMessage);
    const Outcome tooSmall = Stipendo({"chart", "0.01", "5", "--increment", "0.01%"});
    EXPECT_EQ(tooSmall.exitCode, 2);
    EXPECT_EQ(tooSmall.err,
              "An increment of 0.01% does not raise 0.01 by a cent.\n\nPlease enter a larger increment.\n");
}

TEST(CommandLineTest, EveryPeriodAsAWageTypeAndAllNineColumnsOnPaper) {
    const Outcome biweekly = Stipendo({"chart", "2000", "--type", "biweekly", "--format", "csv", "--columns",
                                       "hourly,daily,weekly,biweekly,monthly,yearly,overtime"});
    EXPECT_EQ(biweekly.out,
              "Hourly,Daily,Weekly,Biweekly,Monthly,Yearly,Overtime\r\n"
              "25.00,200.00,1000.00,2000.00,4333.33,52000.00,37.50\r\n");
    const Outcome overtime = Stipendo({"chart", "18.85", "--overtime-rate", "1.5", "--columns", "hourly,overtime"});
    EXPECT_EQ(overtime.out, "   Hourly      Overtime\n      18.85         28.28\n");
    // Ranges refused at their bounds, with the window's messages.
    const Outcome daily = Stipendo({"chart", "0.07", "--type", "daily"});
    EXPECT_EQ(daily.exitCode, 2);
    EXPECT_TRUE(
        daily.err.startsWith("Start and/or End Wage out of range.\n\n1) Daily Wage range is 0.08 to 384,615.00"))
        << daily.err.toStdString();
    EXPECT_EQ(Stipendo({"chart", "24999999", "--type", "quarterly"}).exitCode, 0);
    EXPECT_EQ(Stipendo({"chart", "24999999.01", "--type", "quarterly"}).exitCode, 2);

    // All nine columns of a 200-row chart on paper: the type is set smaller so that every row
    // prints whole on its line, inside the page.
    QTemporaryDir folder;
    const QString pdf = folder.filePath("nine.pdf");
    const Outcome printed = Stipendo({"print", "0", "1000", "--pdf", pdf, "--columns",
                                      "hourly,daily,weekly,biweekly,semimonthly,monthly,quarterly,yearly,overtime",
                                      "--overtime-rate", "2"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString pages = PdfText(pdf);
    EXPECT_TRUE(pages.contains("40 hours a week, 52 weeks a year, overtime at 2 times the hourly wage"));
    QRegularExpression header("Hourly +Daily +Weekly +Biweekly +Semimonthly +Monthly +Quarterly +Yearly +Overtime");
    EXPECT_TRUE(pages.contains(header));
    // The last row, whole on one line: 199 an hour.
    QRegularExpression last(
        "199\\.00 +1,592\\.00 +7,960\\.00 +15,920\\.00 +17,246\\.67 +34,493\\.33 +103,480\\.00 "
        "+413,920\\.00 +398\\.00");
    EXPECT_TRUE(pages.contains(last)) << pages.toStdString().substr(0, 2000);
    // The four default columns of the same chart still take four pages.
    const QString four = folder.filePath("four.pdf");
    ASSERT_EQ(Stipendo({"print", "0", "1000", "--pdf", four}).exitCode, 0);
    EXPECT_EQ(PdfText(four).count(QChar('\f')), 4);
}

}  // namespace
}  // namespace stipendo

namespace stipendo {
namespace {

// What the workbook reader that is not ours finds in a file, a fact a line.
QString ReadWorkbook(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral(STIPENDO_READER_PYTHON), {QStringLiteral(STIPENDO_READ_WORKBOOK), file});
    reader.waitForFinished(120000);
    return QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
}

// The command line loads what its command needs and no more: the window's libraries (Qt Widgets,
// Qt's printer support) for a print on a queue alone, the workbooks' libraries (and libcrypto,
// which they bring) for a workbook alone.
TEST(CommandLineTest, EachCommandLoadsOnlyTheLibrariesItNeeds) {
    QTemporaryDir folder;
    // The libraries the run loaded, as the dynamic loader logs them.
    const auto loaded = [&folder](const QStringList& arguments) {
        QProcessEnvironment environment = NoDisplay();
        environment.insert("LD_DEBUG", "files");
        environment.insert("LD_DEBUG_OUTPUT", folder.filePath("loaded"));
        Stipendo(arguments, environment);
        QByteArray log;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList({"loaded.*"}, QDir::Files)) {
            QFile part(file.filePath());
            if (part.open(QIODevice::ReadOnly)) log += part.readAll();
            part.remove();
        }
        return QString::fromUtf8(log);
    };
    for (const QStringList& arguments :
         {QStringList{"chart", "5", "7"}, QStringList{"print", "5", "7", "--pdf", folder.filePath("chart.pdf")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString log = loaded(arguments);
        EXPECT_TRUE(log.contains("file=libQt6Core.so")) << "no log of the loader";
        for (const char* library : {"libQt6Widgets.so", "libQt6PrintSupport.so", "stipendo-window.so",
                                    "stipendo-workbook.so", "libxlsxwriter.so", "libzip.so", "libcrypto.so"}) {
            EXPECT_FALSE(log.contains(QStringLiteral("file=") + library)) << library;
        }
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("chart.pdf")));
    const QString xlsx = loaded({"chart", "5", "7", "--format", "xlsx", "--output", folder.filePath("chart.xlsx")});
    EXPECT_TRUE(xlsx.contains("stipendo-workbook.so"));
    EXPECT_TRUE(xlsx.contains("file=libxlsxwriter.so"));
    EXPECT_FALSE(xlsx.contains("stipendo-window.so"));
    EXPECT_TRUE(loaded({"chart", "5", "7", "--format", "ods", "--output", folder.filePath("chart.ods")})
                    .contains("file=libzip.so"));
    // A queue is printed on through Qt's printer support, whether the queue is there or not.
    const QString queue = loaded({"print", "5", "7", "--printer", "stipendo-no-such-queue"});
    EXPECT_TRUE(queue.contains("stipendo-window.so"));
    EXPECT_TRUE(queue.contains("file=libQt6PrintSupport.so"));
}

TEST(CommandLineTest, WorkbooksWithRealNumbersToAFileOrAPipeNeverATerminal) {
    QTemporaryDir folder;
    for (const QString format : {"xlsx", "ods"}) {
        SCOPED_TRACE(format.toStdString());
        const QString file = folder.filePath("chart." + format);
        const Outcome run = Stipendo({"chart", "5", "7", "--format", format, "--output", file, "--hours-per-week",
                                      "37.5", "--columns", "hourly,biweekly,yearly"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
        const QString facts = ReadWorkbook(file);
        EXPECT_TRUE(facts.contains("sheet Wage Chart\n")) << facts.toStdString();
        EXPECT_TRUE(facts.contains("A1 text \"Hourly wages between 5.00 and 7.00 incremented by 1.00/Hour\"\n"));
        EXPECT_TRUE(facts.contains("A2 text \"(All amounts are approximate)\"\n"));
        EXPECT_TRUE(facts.contains("A3 text \"37.5 hours a week, 52 weeks a year\"\n"));
        EXPECT_TRUE(facts.contains("A4 bold text \"Hourly\"\nB4 bold text \"Biweekly\"\nC4 bold text \"Yearly\"\n"));
        EXPECT_TRUE(
            facts.contains("A5 number 5.0 \"#,##0.00\"\nB5 number 375.0 \"#,##0.00\"\nC5 number 9750.0 "
                           "\"#,##0.00\"\n"))
            << facts.toStdString();
        EXPECT_TRUE(facts.contains("C7 number 13650.0 \"#,##0.00\"\n"));
        EXPECT_TRUE(facts.contains("frozen A5\n"));
        EXPECT_TRUE(facts.contains("title Wage Chart\ncreator Stipendo 1.0a\n"));
    }
    // To a pipe the bytes are written as they are; to a terminal, refused with a reason.
    const Outcome piped = Stipendo({"chart", "5", "--format", "xlsx"});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.out.startsWith("PK"));
    const Outcome terminal = StipendoOnATerminal("chart 5 --format ods");
    EXPECT_EQ(terminal.exitCode, 2) << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains("stipendo: an ODS workbook is not written to a terminal: give --output FILE"))
        << terminal.out.toStdString();
    // --output serves every format.
    const QString csv = folder.filePath("chart.csv");
    ASSERT_EQ(Stipendo({"chart", "5", "--format", "csv", "--output", csv}).exitCode, 0);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "Hourly,Weekly,Monthly,Yearly\r\n5.00,200.00,866.67,10400.00\r\n");
}

// The program moved on its own, without its modules: a workbook says why it cannot be written and
// leaves the old file alone; everything else works.
TEST(CommandLineTest, WithoutItsWorkbookModuleTheProgramSaysSoAndKeepsTheOldFile) {
    QTemporaryDir folder;
    const QString program = folder.filePath("stipendo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(STIPENDO_PROGRAM), program));
    const QString old = folder.filePath("old.ods");
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
    oldFile.write("the old workbook");
    oldFile.close();
    QProcess run;
    run.setProcessEnvironment(NoDisplay());
    run.start(program, {"chart", "5", "7", "--format", "ods", "--output", old});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString said = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(
        said.contains("the workbook writers cannot be loaded: there is no stipendo-workbook.so beside the "
                      "program or in "))
        << said.toStdString();
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(oldFile.readAll(), "the old workbook");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"old.ods", "stipendo"}));
    run.start(program, {"chart", "5", "6", "--format", "csv"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.readAllStandardOutput(),
              "Hourly,Weekly,Monthly,Yearly\r\n5.00,200.00,866.67,10400.00\r\n"
              "6.00,240.00,1040.00,12480.00\r\n");
}

TEST(CommandLineTest, AWorkbookThatCannotBeWrittenKeepsTheOldOneByteForByte) {
    const bool privateMounts =
        QProcess::execute("unshare", {"-m", "--propagation", "private", "sh", "-c",
                                      "d=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && umount \"$d\" && "
                                      "rmdir \"$d\""}) == 0;
    if (!privateMounts) GTEST_SKIP() << "no private mounts here (they need root)";
    // A small disk of its own, nearly full, holding the old workbook.
    QProcess process;
    process.setProcessEnvironment(NoDisplay());
    process.start("unshare",
                  {"-m", "--propagation", "private", "sh", "-c",
                   "d=$(mktemp -d) && mount -t tmpfs -o size=128k tmpfs \"$d\" && cd \"$d\" && "
                   "head -c 20000 /dev/urandom > old.xlsx && sum=$(sha256sum < old.xlsx) && "
                   "head -c 100000 /dev/zero > filler && \"$1\" chart 0 1000 --format xlsx --output old.xlsx "
                   "--columns hourly,daily,weekly,biweekly,semimonthly,monthly,quarterly,yearly,overtime; "
                   "code=$?; [ \"$(sha256sum < old.xlsx)\" = \"$sum\" ] && echo OLD-INTACT; ls -A; exit $code",
                   "sh", QStringLiteral(STIPENDO_PROGRAM)});
    process.waitForFinished(60000);
    const QString listed = QString::fromUtf8(process.readAllStandardOutput());
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("Could not save \"old.xlsx\".")) << said.toStdString();
    EXPECT_TRUE(said.contains("No space left on device")) << said.toStdString();
    EXPECT_EQ(listed, "OLD-INTACT\nfiller\nold.xlsx\n");  // nothing left beside it
}

}  // namespace
}  // namespace stipendo
// The names made in a folder while a watch on it lives, even those gone again at once.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : folder_(folder) {
        descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor_ >= 0)
            inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return descriptor_ >= 0; }
    // The names made since the last call.
    QStringList made() {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = read(descriptor_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    QString folder_;
    int descriptor_ = -1;
};

// A print makes no folder and no file of its own anywhere, not even for a moment: not in the
// temporary folder (a queue's document is a file with no name there), the runtime folder (where
// one is named, and where the one named is not there or not private) or the home folder. In the
// working folder it makes the PDF alone (under a name of its own until it is whole); to a queue,
// nothing there either.
TEST(CommandLineTest, APrintMakesNoFolderOrFileOfItsOwnEvenForAMoment) {
    stipendo::testing::PrivateCups cups;
    const bool queue = stipendo::testing::PrivateCups::schedulerInstalled() && cups.start();
    if (!queue) std::printf("(no CUPS scheduler here: PDF files only; %s)\n", qPrintable(cups.error()));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir folder(root.path());
    for (const char* name : {"tmp", "home", "work", "runtime", "open"}) ASSERT_TRUE(folder.mkdir(name));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("open"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                                   QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    struct Case {
        const char* name;
        std::optional<QString> runtime;  // XDG_RUNTIME_DIR, or unset
    };
    const Case cases[] = {
        {"no runtime folder", std::nullopt},
        {"a private runtime folder", folder.filePath("runtime")},
        {"a runtime folder that is not there", folder.filePath("missing")},
        {"a runtime folder open to others", folder.filePath("open")},
    };
    for (const Case& c : cases) {
        for (const bool toQueue : {false, true}) {
            if (toQueue && !queue) continue;
            SCOPED_TRACE(std::string(c.name) + (toQueue ? ", to a queue" : ", to a PDF"));
            QProcessEnvironment environment = NoDisplay();
            environment.remove("XDG_RUNTIME_DIR");
            if (c.runtime) environment.insert("XDG_RUNTIME_DIR", *c.runtime);
            environment.insert("TMPDIR", folder.filePath("tmp"));
            environment.insert("HOME", folder.filePath("home"));
            if (toQueue) environment.insert("CUPS_SERVER", cups.serverSocket());
            std::vector<std::unique_ptr<FolderWatch>> watches;
            for (const char* name : {"tmp", "home", "work", "runtime", "open"}) {
                watches.push_back(std::make_unique<FolderWatch>(folder.filePath(name)));
                ASSERT_TRUE(watches.back()->watching());
            }
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(folder.filePath("work"));
            process.start(QStringLiteral(STIPENDO_PROGRAM),
                          QStringList{"print", "5", "10"} +
                              (toQueue ? QStringList{"--printer", "StipendoTest"} : QStringList{"--pdf", "x.pdf"}));
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            if (toQueue) {
                EXPECT_TRUE(cups.waitForJob(30000).startsWith("%PDF"));
            }
            // (To a queue, the print service's own library fetches the queue's description into
            // short-lived files of its own there, and removes them; none is the program's.)
            const QStringList temporary = watches[0]->made();
            EXPECT_EQ((toQueue ? temporary.filter(QRegularExpression("^stipendo")) : temporary), QStringList{})
                << temporary.join(' ').toStdString();
            EXPECT_EQ(QDir(folder.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{});
            EXPECT_EQ(watches[1]->made(), QStringList{}) << "in the home folder";
            const QStringList work = watches[2]->made();
            if (toQueue) {
                EXPECT_EQ(work, QStringList{});
            } else {
                ASSERT_EQ(work.size(), 2) << work.join(' ').toStdString();
                EXPECT_TRUE(work[0].startsWith("x.pdf.stipendo-")) << work[0].toStdString();
                EXPECT_EQ(work[1], "x.pdf");  // renamed over it when whole
                ASSERT_TRUE(QFile::remove(folder.filePath("work/x.pdf")));
            }
            EXPECT_EQ(watches[3]->made(), QStringList{}) << "in the private runtime folder";
            EXPECT_EQ(watches[4]->made(), QStringList{}) << "in the runtime folder open to others";
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing"))) << "the runtime folder named was made";
        }
    }
}

namespace stipendo {
namespace {

TEST(CommandLineTest, APdfToStandardOutputWithADashNeverToATerminal) {
    QTemporaryDir folder;
    QProcess process;
    process.setProcessEnvironment(NoDisplay());
    process.setWorkingDirectory(folder.path());
    process.setStandardOutputFile(folder.filePath("out.pdf"));
    process.start(QStringLiteral(STIPENDO_PROGRAM), {"print", "5", "10", "--pdf", "-"});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(PdfText(folder.filePath("out.pdf")).contains("Hourly wages between 5.00 and 10.00"));
    EXPECT_FALSE(QFile::exists(folder.filePath("-")));  // no file named "-"
    const Outcome terminal = StipendoOnATerminal("print 5 --pdf -");
    EXPECT_EQ(terminal.exitCode, 2) << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains("stipendo: a PDF is not written to a terminal")) << terminal.out.toStdString();
}

}  // namespace
}  // namespace stipendo
