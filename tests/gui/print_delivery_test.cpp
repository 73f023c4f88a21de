// Delivering a document under faults: a full disk, a full temporary folder, a queue that
// refuses jobs, a print service that never answers. Each failure is reported with its reason,
// the old file survives, nothing half-done reaches the printer and no temporary file is left.
// A document is printed by a small program of the tests' own through the printer context, with
// no window: its failure report goes to its standard error.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/gui/program_fixture.h"
#include "tests/support/private_cups.h"
#include "tests/support/unix_listener.h"

namespace stipendo::testing {
namespace {

// The outcome of one run of the print program: its exit code (-1 when it did not exit normally),
// its standard error followed by its standard output, and how long the whole run took.
struct Printed {
    int exitCode = -1;
    QString errors;
    qint64 milliseconds = 0;
};

// Runs the print program with `arguments` and `environment`, waiting up to 60 seconds. With a
// `wrapper`, the script runs under unshare in a private mount namespace, so any mount it makes is
// seen by no other process and ends with it. The script gets "sh" as $0, the program's path as $1
// and the arguments after it, so "$@" runs the program with them.
Printed PrintDocument(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QString& wrapper = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    if (wrapper.isEmpty()) {
        process.start(QStringLiteral(STIPENDO_PRINT_DOCUMENT), arguments);
    } else {
        // A shell script run in a mount namespace of its own; it gets the program as $1.
        process.start(QStringLiteral("unshare"), QStringList{"-m", "--propagation", "private", "sh", "-c", wrapper,
                                                             "sh", QStringLiteral(STIPENDO_PRINT_DOCUMENT)} +
                                                     arguments);
    }
    process.waitForFinished(60000);
    Printed printed;
    printed.milliseconds = clock.elapsed();
    // A crash or kill counts as -1, so it can never pass for success or for the expected failure
    // code 1.
    printed.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard error comes first. The wrapper's echo and ls write to standard output, so their
    // lines come last, which is why tests check the folder listing with endsWith.
    printed.errors = QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
    return printed;
}

// Probes whether this process may make a private mount namespace and mount a 64 KB tmpfs in it,
// unmounting and removing the folder afterwards. An exit code of zero means the full-disk tests
// can run.
bool PrivateMountsWork() {
    return QProcess::execute(QStringLiteral("unshare"), {"-m", "--propagation", "private", "sh", "-c",
                                                         "d=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && "
                                                         "umount \"$d\" && rmdir \"$d\""}) == 0;
}

// A small disk of the test's own, nearly full: 128 KB with `old` (a file of 20000 known bytes)
// and a filler leaving a few KB.
const char* const kFullDisk =
    "d=$(mktemp -d) && mount -t tmpfs -o size=128k tmpfs \"$d\" && cd \"$d\" && "
    "head -c 20000 /dev/urandom > old.pdf && sum=$(sha256sum < old.pdf) && head -c 90000 /dev/zero > filler && ";

class PrintDeliveryTest : public ProgramTest {};

// The 40-page PDF has to replace old.pdf on a 128 KB tmpfs that already holds 20000 + 90000 bytes,
// so the write fails. The script prints OLD-INTACT only when old.pdf's hash still matches the one
// taken before the run. It then lists the folder with ls -A, so hidden temporary files would show
// too, and exits with the program's own code.
TEST_F(PrintDeliveryTest, ReplacingAPdfOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    if (!PrivateMountsWork()) GTEST_SKIP() << "no private mounts here (they need root)";
    const Printed printed = PrintDocument(
        {"--pdf", "old.pdf", "--pages", "40"}, QProcessEnvironment::systemEnvironment(),
        QString::fromLatin1(kFullDisk) +
            "\"$@\"; code=$?; [ \"$(sha256sum < old.pdf)\" = \"$sum\" ] && echo OLD-INTACT; ls -A; exit $code");
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.errors.contains("Could not save \"old.pdf\".")) << printed.errors.toStdString();
    EXPECT_TRUE(printed.errors.contains("No space left on device")) << printed.errors.toStdString();
    EXPECT_TRUE(printed.errors.contains("OLD-INTACT")) << printed.errors.toStdString();
    // Nothing but what was there: no temporary file beside it.
    EXPECT_TRUE(printed.errors.endsWith("filler\nold.pdf\n")) << printed.errors.toStdString();
}

// Both runs are made under umask 027. A new file gets 0666 & ~027 = 0640. The existing file's 0604
// must stay as it is, although the umask alone would make it 0600. The child processes inherit the
// umask set here.
TEST_F(PrintDeliveryTest, ASavedPdfFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    QTemporaryDir folder;
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    const QString kept = folder.filePath(QStringLiteral("kept.pdf"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_EQ(chmod(QFile::encodeName(kept).constData(), 0604), 0);
    const mode_t previous = umask(027);
    const Printed first = PrintDocument({"--pdf", fresh, "--pages", "1"});
    const Printed second = PrintDocument({"--pdf", kept, "--pages", "1"});
    // The umask is restored before any ASSERT, which would end the test early and leave 027 set
    // for later tests.
    umask(previous);
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(QFile::encodeName(kept).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    // Being more than the 3 bytes written above shows the content really was replaced, not only
    // the mode kept.
    EXPECT_GT(QFileInfo(kept).size(), 3);
    // Hidden is included so that a leftover dot-file would be counted beside the two PDFs.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
}

// Each test gets a scheduler of its own and an environment that points the print program at it.
// LPDEST and PRINTER are removed so that a default printer from the outer environment cannot
// redirect the job. A skip in SetUp keeps the test body from running.
class PrintQueueTest : public PrintDeliveryTest {
protected:
    void SetUp() override {
        PrintDeliveryTest::SetUp();
        if (!PrivateCups::schedulerInstalled()) GTEST_SKIP() << "no CUPS scheduler is installed";
        ASSERT_TRUE(cups.start()) << cups.error().toStdString();
        environment.insert(QStringLiteral("CUPS_SERVER"), cups.serverSocket());
        environment.remove(QStringLiteral("LPDEST"));
        environment.remove(QStringLiteral("PRINTER"));
    }

    PrivateCups cups;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// cupsreject makes StipendoTest refuse jobs, and the program must pass on CUPS's own reason. After
// cupsaccept the same run succeeds, which shows the failure came only from the queue's state.
TEST_F(PrintQueueTest, AQueueThatRefusesJobsIsReportedInCupsOwnWords) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsreject"), {"-h", cups.serverSocket(), "StipendoTest"}), 0);
    const Printed printed = PrintDocument({"--printer", "StipendoTest"}, environment);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.errors.contains("Could not print on \"StipendoTest\".")) << printed.errors.toStdString();
    EXPECT_TRUE(printed.errors.contains("not accepting jobs")) << printed.errors.toStdString();
    EXPECT_TRUE(cups.waitForJob(2000).isEmpty()) << "the printer was sent something";
    // Accepting again, the same document prints.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsaccept"), {"-h", cups.serverSocket(), "StipendoTest"}), 0);
    EXPECT_EQ(PrintDocument({"--printer", "StipendoTest"}, environment).exitCode, 0);
    EXPECT_TRUE(cups.waitForJob(30000).startsWith("%PDF"));
}

TEST_F(PrintQueueTest, AQueueThatDoesNotExistIsNamed) {
    const Printed printed = PrintDocument({"--printer", "NoSuchQueue"}, environment);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.errors.contains(
        "Could not print on \"NoSuchQueue\".\n\nThere is no print queue named \"NoSuchQueue\"."))
        << printed.errors.toStdString();
}

// TMPDIR points at the nearly full disk, so the program's spooled copy of a 40-page job cannot
// fit. A listing that ends with only filler and old.pdf shows the partial spool file was removed.
// Nothing may reach the printer within 2 seconds.
TEST_F(PrintQueueTest, NoRoomForTheJobInTheTemporaryFolderSendsNothing) {
    if (!PrivateMountsWork()) GTEST_SKIP() << "no private mounts here (they need root)";
    const Printed printed =
        PrintDocument({"--printer", "StipendoTest", "--pages", "40"}, environment,
                      QString::fromLatin1(kFullDisk) + "TMPDIR=\"$d\" \"$@\"; code=$?; ls -A; exit $code");
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.errors.contains("Could not print on \"StipendoTest\".")) << printed.errors.toStdString();
    EXPECT_TRUE(printed.errors.contains("No space left on device")) << printed.errors.toStdString();
    EXPECT_TRUE(printed.errors.endsWith("filler\nold.pdf\n"))
        << "a temporary file was left: " << printed.errors.toStdString();
    EXPECT_TRUE(cups.waitForJob(2000).isEmpty()) << "a truncated document reached the printer";
}

// The listener accepts connections on the socket but never replies, and CUPS_SERVER sends the CUPS
// client there. Ten seconds is the bound for giving up.
TEST_F(PrintDeliveryTest, APrintServiceThatNeverAnswersCostsSecondsNotMinutes) {
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("cups.sock"));
    UnixListener silent(socketPath, std::nullopt);  // accepts, never answers
    ASSERT_TRUE(silent.bound());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath);
    // A queue: the service is asked once, for the bounded wait, and the job is not sent.
    const Printed printed = PrintDocument({"--printer", "Anything"}, environment);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.errors.contains("The print service does not answer.")) << printed.errors.toStdString();
    EXPECT_LT(printed.milliseconds, 10000);
    // Exactly one connection: the program asked once and gave up, with no retries.
    EXPECT_EQ(silent.connections(), 1);
    // A PDF file does not ask the print service anything.
    const Printed pdf = PrintDocument({"--pdf", folder.filePath(QStringLiteral("chart.pdf"))}, environment);
    EXPECT_EQ(pdf.exitCode, 0) << pdf.errors.toStdString();
    // Still one: the PDF run never connected.
    EXPECT_EQ(silent.connections(), 1);

    // The Print dialog opens at once, offering what needs no print service: a PDF file.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath));
    QStringList offered;
    QElapsedTimer clock;
    clock.start();
    qint64 openedAfter = -1;
    QTimer poll;
    // Polls every 50 ms from inside PrintDlg's modal loop. The first time the active modal widget
    // is a QPrintDialog, it records how long the dialog took to open and which destinations it
    // offers, then rejects it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll.stop();
        openedAfter = clock.elapsed();
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
            for (int i = 0; i < printers->count(); ++i) offered << printers->itemText(i);
        }
        dialog->reject();
    });
    poll.start(50);
    PRINTDLG request{};
    request.lStructSize = sizeof request;
    request.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    request.nCopies = 1;
    // Rejecting the dialog makes PrintDlg return FALSE.
    EXPECT_EQ(PrintDlg(&request), FALSE);
    qunsetenv("CUPS_SERVER");
    // cupsSetServer(nullptr) drops the server the CUPS client had chosen, so later tests use their
    // own environment again.
    cupsSetServer(nullptr);
    EXPECT_GE(openedAfter, 0) << "the Print dialog did not open";
    EXPECT_LT(openedAfter, 10000);
    EXPECT_EQ(offered, QStringList{"Print to File (PDF)"});
}

}  // namespace
}  // namespace stipendo::testing
