// The private scheduler itself: a job submitted the ordinary way reaches the printer end byte for
// byte, and a program using libcups, pointed at the socket, finds the queue as its default.
#include "tests/support/private_cups.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using stipendo::testing::PrivateCups;

constexpr int kJobMilliseconds = 15000;

// A one-page PDF written out by hand with a correct cross-reference table. The second line is
// the binary comment real PDF writers add, so the comparison also catches a changed high byte
// or line end on the way through the scheduler.
QByteArray TinyPdf() {
    const QByteArray content = "0.5 w 72 72 m 523 770 l S\n";
    const std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> "
        "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<qulonglong>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<qulonglong>(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<qulonglong>(objects.size() + 1)) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Environment variables set for one test and put back afterwards, so later tests in this
// program see the environment they started with.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name.c_str(), *value);
            } else {
                qunsetenv(name.c_str());
            }
        }
    }

    void set(const char* name, const QString& value) {
        save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char* name) {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name) {
        if (saved_.count(name) != 0) return;
        saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> saved_;
};

TEST(PrivateCups, DeliversASubmittedJobUnchanged) {
    if (!PrivateCups::schedulerInstalled()) {
        GTEST_SKIP() << "cupsd, lpadmin or lpstat is not installed (packages cups, cups-client)";
    }
    PrivateCups cups;
    ASSERT_TRUE(cups.start()) << cups.error().toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString document = folder.filePath(QStringLiteral("chart.pdf"));
    const QByteArray pdf = TinyPdf();
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(pdf), pdf.size());
    file.close();

    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(
        QStandardPaths::findExecutable(QStringLiteral("lp")),
        {QStringLiteral("-h"), cups.serverSocket(), QStringLiteral("-d"), QStringLiteral("StipendoTest"), document});
    ASSERT_TRUE(lp.waitForFinished(kJobMilliseconds)) << lp.errorString().toStdString();
    ASSERT_EQ(lp.exitCode(), 0) << lp.readAll().toStdString();

    const QByteArray received = cups.waitForJob(kJobMilliseconds);
    ASSERT_FALSE(received.isEmpty()) << "no job reached the printer\n" << cups.logTail().toStdString();
    EXPECT_EQ(received, pdf) << cups.logTail().toStdString();
}

TEST(PrivateCups, IsTheDefaultDestinationOfALibcupsProgram) {
    if (!PrivateCups::schedulerInstalled()) {
        GTEST_SKIP() << "cupsd, lpadmin or lpstat is not installed (packages cups, cups-client)";
    }
    PrivateCups cups;
    ASSERT_TRUE(cups.start(QStringLiteral("Chart_Queue"))) << cups.error().toStdString();

    // Only CUPS_SERVER should decide: a destination named in the environment, or a personal or
    // machine-wide lpoptions default, would override the scheduler's default. libcups reads
    // these when a thread first uses it, which in this program is below.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedEnvironment environment;
    environment.set("CUPS_SERVER", cups.serverSocket());
    environment.set("CUPS_SERVERROOT", empty.path());
    environment.set("HOME", empty.path());
    environment.unset("LPDEST");
    environment.unset("PRINTER");
    cupsSetServer(nullptr);  // forget any server chosen earlier, so CUPS_SERVER is read again

    // The same call Qt's print support makes to find the default printer.
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    ASSERT_NE(destination, nullptr) << cupsLastErrorString() << "\n" << cups.logTail().toStdString();
    EXPECT_STREQ(destination->name, "Chart_Queue");
    EXPECT_NE(destination->is_default, 0);
    cupsFreeDests(1, destination);
    cupsSetServer(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // the printer end runs on its event loop
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
