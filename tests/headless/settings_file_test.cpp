// Where the program keeps its settings, as the XDG Base Directory rules name the folder, and
// what reading and writing a settings file hand back, in a folder of the test's own.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/services.h"

namespace {

// Sets (or, with nullopt, unsets) an environment variable for as long as it lives.
class Environment {
public:
    // Records whether the variable was set as well as its value, because qgetenv gives an empty
    // array both when it is unset and when it is set to empty, and the destructor must restore
    // whichever it was.
    Environment(const char* name, std::optional<QByteArray> value) : name_(name), saved_(qgetenv(name)) {
        wasSet_ = qEnvironmentVariableIsSet(name);
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~Environment() {
        if (wasSet_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }
    // Not copyable, so no second object can restore the same variable.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_ = false;
};

// The return values and failure texts of the three settings calls that TrySettings makes in turn.
struct Outcome {
    int pathLength = 0;
    std::string path;
    std::string pathFailure;
    int read = 0;
    std::string readFailure;
    BOOL written = FALSE;
    std::string writeFailure;
};

Outcome TrySettings() {
    Outcome outcome;
    // Starts non-empty so that a failing call visibly empties it; the test expects "" in that
    // case.
    char path[4096] = "unchanged";
    char failure[512] = {};
    outcome.pathLength = GetSettingsFilePath("pay-basis", path, sizeof path, failure, sizeof failure);
    outcome.path = path;
    outcome.pathFailure = failure;
    char text[256];
    char readFailure[512] = {};
    // Reads before writing, so in a fresh folder the read finds no file and returns 0.
    outcome.read = ReadSettingsFile("pay-basis", text, sizeof text, readFailure, sizeof readFailure);
    outcome.readFailure = readFailure;
    char writeFailure[512] = {};
    // 22 is the length of "hours-per-week = 37.5\n" without a terminator.
    outcome.written = WriteSettingsFile("pay-basis", "hours-per-week = 37.5\n", 22, writeFailure, sizeof writeFailure);
    outcome.writeFailure = writeFailure;
    return outcome;
}

TEST(SettingsFileTest, TheFolderFollowsTheXdgRules) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray home = QFile::encodeName(root.filePath("home"));
    const QByteArray config = QFile::encodeName(root.filePath("config"));
    ASSERT_TRUE(QDir(root.path()).mkdir("home") && QDir(root.path()).mkdir("work"));
    const QString work = root.filePath("work");
    const QString saved = QDir::currentPath();
    // The working folder becomes the empty "work" folder, so a file made from a relative path
    // would show up there, which the check at the end of each case looks for.
    ASSERT_TRUE(QDir::setCurrent(work));
    struct Case {
        const char* name;
        std::optional<QByteArray> configHome;
        std::optional<QByteArray> home;
        QByteArray folder;  // empty: none usable
        std::string why;
    };
    // XDG_CONFIG_HOME is used when it is absolute, else HOME plus /.config; an empty value counts
    // as unset, a trailing slash on HOME is not doubled, and a relative value appears quoted and
    // escaped in the reason, e.g. "home\t".
    const Case cases[] = {
        {"XDG_CONFIG_HOME, whole", config, home, config + "/stipendo", ""},
        {"HOME alone", std::nullopt, home, home + "/.config/stipendo", ""},
        {"XDG_CONFIG_HOME empty", QByteArray(), home, home + "/.config/stipendo", ""},
        {"XDG_CONFIG_HOME relative: passed over", QByteArray("relative"), home, home + "/.config/stipendo", ""},
        {"HOME with a slash at its end", std::nullopt, home + "/", home + "/.config/stipendo", ""},
        {"HOME unset, XDG_CONFIG_HOME whole", config, std::nullopt, config + "/stipendo", ""},
        {"neither set", std::nullopt, std::nullopt, "", "XDG_CONFIG_HOME is not set and HOME is not set."},
        {"XDG_CONFIG_HOME relative, HOME unset", QByteArray("relative"), std::nullopt, "",
         "XDG_CONFIG_HOME is not an absolute path (\"relative\") and HOME is not set."},
        {"HOME relative", std::nullopt, QByteArray("home\t"), "",
         "XDG_CONFIG_HOME is not set and HOME is not an absolute path (\"home\\t\")."},
        {"HOME empty", QByteArray(), QByteArray(), "", "XDG_CONFIG_HOME is not set and HOME is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set for this case only and restored when the iteration ends.
        const Environment configHome("XDG_CONFIG_HOME", c.configHome);
        const Environment homeFolder("HOME", c.home);
        const Outcome outcome = TrySettings();
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(outcome.path, (c.folder + "/pay-basis").toStdString());
            // The path call returns the length of the path it wrote.
            EXPECT_EQ(outcome.pathLength, static_cast<int>(outcome.path.size()));
            EXPECT_EQ(outcome.read, 0) << outcome.readFailure;  // no file yet
            EXPECT_TRUE(outcome.written) << outcome.writeFailure;
            QFile written(QFile::decodeName(c.folder + "/pay-basis"));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), "hours-per-week = 37.5\n");
            written.close();
            // Other users must not be able to read the folder the write made.
            EXPECT_EQ(QFile(QFile::decodeName(c.folder)).permissions() & QFileDevice::ReadOther, 0)
                << "the folder made is not the user's alone";
            // The cases share the home and config folders, so each case removes what it made
            // before the next one runs.
            ASSERT_TRUE(QDir(QFile::decodeName(c.folder)).removeRecursively());
        } else {
            // All three calls fail with the same sentence, and both the path call and the read
            // return -1.
            const std::string said = "There is no usable configuration folder to keep settings in: " + c.why;
            EXPECT_EQ(outcome.pathLength, -1);
            EXPECT_EQ(outcome.path, "");
            EXPECT_EQ(outcome.pathFailure, said);
            EXPECT_EQ(outcome.read, -1);
            EXPECT_EQ(outcome.readFailure, said);
            EXPECT_FALSE(outcome.written);
            EXPECT_EQ(outcome.writeFailure, said);
        }
        // Nothing is ever made under the working folder.
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }
    QDir::setCurrent(saved);
}

TEST(SettingsFileTest, ReadingHandsBackEveryByteWithItsCount) {
    QTemporaryDir config;
    const Environment configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(QDir(config.path()).mkdir("stipendo"));
    // The literal is split after "4\0" so that the "0" after it is not read as part of an octal
    // escape; the embedded NULs check that reading does not stop at the first zero.
    const QByteArray bytes(
        "hours-per-week = 4\0"
        "0\n\0\0weeks-per-year = 52\n",
        41);
    {
        QFile file(config.filePath("stipendo/pay-basis"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    char text[64];
    // Filled with 'x' so that the zero expected after the data must have been written by the read.
    std::fill(std::begin(text), std::end(text), 'x');
    char failure[256] = {};
    // The count returned is the number of bytes, NULs included.
    ASSERT_EQ(ReadSettingsFile("pay-basis", text, sizeof text, failure, sizeof failure), bytes.size()) << failure;
    EXPECT_EQ(QByteArray(text, bytes.size()), bytes);
    EXPECT_EQ(text[bytes.size()], '\0');

    // One byte more than the buffer holds with its zero: refused whole, with the reason.
    char small[41];
    EXPECT_EQ(ReadSettingsFile("pay-basis", small, sizeof small, failure, sizeof failure), -1);
    EXPECT_STREQ(failure, "It is far larger than a settings file.");
    // A refused read still leaves an empty string in the buffer.
    EXPECT_EQ(small[0], '\0');
    char exact[42];
    // 42 is the data's 41 bytes plus the terminating zero, which just fits.
    EXPECT_EQ(ReadSettingsFile("pay-basis", exact, sizeof exact, failure, sizeof failure), bytes.size());

    // A folder by the file's name is not a file.
    ASSERT_TRUE(QFile::remove(config.filePath("stipendo/pay-basis")));
    // A folder under the settings file's own name, so the read finds something that is not a
    // regular file.
    ASSERT_TRUE(QDir(config.path()).mkdir("stipendo/pay-basis"));
    EXPECT_EQ(ReadSettingsFile("pay-basis", text, sizeof text, failure, sizeof failure), -1);
    EXPECT_STREQ(failure, "It is not a file.");
}

// A write of a settings file that was killed after it named its new file, before the rename,
// left that file beside the settings file: the next write removes it, and nothing else.
TEST(SettingsFileTest, TheNextWriteRemovesWhatAKilledWriteLeft) {
    QTemporaryDir config;
    const Environment configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(QDir(config.path()).mkdir("stipendo"));
    QDir folder(config.filePath("stipendo"));
    // Only the settings file's name followed by .stipendo- and exactly six letters or digits
    // counts as left by a killed write; a .backup file, seven letters (toolong) and another file's
    // name are all kept.
    for (const char* name : {"pay-basis.stipendo-a1B2c3", "pay-basis.stipendo-zzzzzz", "pay-basis.backup",
                             "pay-basis.stipendo-toolong", "other.stipendo-a1B2c3"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hours-per-week = 40\n");
    }
    char failure[512] = {};
    // 20 is the length of "weeks-per-year = 48\n".
    ASSERT_TRUE(WriteSettingsFile("pay-basis", "weeks-per-year = 48\n", 20, failure, sizeof failure)) << failure;
    QStringList left = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Sorted so that the comparison does not depend on the order entryList gives.
    left.sort();
    EXPECT_EQ(left,
              QStringList({"other.stipendo-a1B2c3", "pay-basis", "pay-basis.backup", "pay-basis.stipendo-toolong"}));
}

}  // namespace
