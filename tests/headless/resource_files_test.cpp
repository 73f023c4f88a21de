// The program's own files read back, whole and damaged: the resource script (with the names it
// takes from the headers it includes), and the .bmp and .ico pictures.
#include <QFile>
#include <QIcon>
#include <QImage>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/drawing/dib.h"
#include "platform/resources/resource_script.h"

namespace stipendo::testing {
namespace {

using platform::IncludeReader;
using platform::ParseResourceScript;
using platform::ResourceScriptError;

// Serves included headers from memory by file name; any other name gives nullopt, which the parser
// reports as "cannot include".
const IncludeReader kHeaders = [](const std::string& file) -> std::optional<std::string> {
    if (file == "ids.h") {
        return std::string(
            "#pragma once\n#define VERSION \"1.0\" \"a\"\nnamespace stipendo {\n"
            "inline constexpr int IDC_FIELD = 106;  // a field\n"
            "inline constexpr int IDD_BOX = 200;\n"
            "inline constexpr const char* kName = \"Stip\" \"endo\";\n"
            "inline constexpr const char* kVersion = kName \" v\" VERSION;\n"
            "}  // namespace stipendo\n");
    }
    // Headers whose values are more than literals: never read as less than they say.
    if (file == "computed.h") return std::string("namespace x {\ninline constexpr int kRow = 4 * (4 + 1);\n}\n");
    if (file == "array.h") return std::string("inline constexpr int kColumns[] = {2, 9};\n");
    if (file == "macro.h") return std::string("#define WIDTH 4 * 2\n");
    if (file == "unknown.h") return std::string("inline constexpr const char* kText = \"a\" kNoSuchName;\n");
    return std::nullopt;
};

TEST(ResourceScriptTest, NamesFromIncludedHeadersAndDefines) {
    // IDS_FIRST and kTitle come from #define lines in the script itself, while IDC_FIELD and kName
    // come from ids.h.
    const auto script = ParseResourceScript(
        "#include \"ids.h\"\n#define IDS_FIRST 7\n#define kTitle \"About\"\n"
        "STRINGTABLE BEGIN IDS_FIRST, kName END\n"
        "IDD_BOX DIALOG 1, 2, 3, 4\nCAPTION kTitle\nBEGIN\n"
        "  CONTROL kName, IDC_FIELD, \"edit\", WS_TABSTOP | 0x8, 5, 6, 7, 8\nEND\n",
        kHeaders);
    EXPECT_EQ(script.findString(7), "Stipendo");
    // kVersion joins kName ("Stip" "endo"), " v" and VERSION ("1.0" "a") into "Stipendo v1.0a".
    EXPECT_EQ(ParseResourceScript("#include \"ids.h\"\nSTRINGTABLE BEGIN 1, kVersion END\n", kHeaders).findString(1),
              "Stipendo v1.0a");
    // IDD_BOX is 200, and a dialog with a numeric name is found by its decimal digits.
    const platform::DialogTemplate* box = script.findDialog("200");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "About");
    ASSERT_EQ(box->controls.size(), 1u);
    EXPECT_EQ(box->controls[0].id, 106);
    EXPECT_EQ(box->controls[0].text, "Stipendo");
    // The class was written "edit"; class names read back upper-cased.
    EXPECT_EQ(box->controls[0].className, "EDIT");

    // Named in lower case as "box" yet found as "BOX"; "^c" means Ctrl+C, stored as key 'C' with
    // the control flag, while "S" has no flag.
    const auto keys =
        ParseResourceScript("#include \"ids.h\"\nbox ACCELERATORS BEGIN \"^c\", IDC_FIELD \"S\", 9 END", kHeaders);
    const std::vector<platform::Accelerator>* accelerators = keys.findAccelerators("BOX");
    ASSERT_NE(accelerators, nullptr);
    ASSERT_EQ(accelerators->size(), 2u);
    EXPECT_EQ((*accelerators)[0].key, 'C');
    EXPECT_TRUE((*accelerators)[0].control);
    EXPECT_EQ((*accelerators)[0].id, 106);
    EXPECT_FALSE((*accelerators)[1].control);
}

TEST(ResourceScriptTest, CheckBoxStyles) {
    const auto script = ParseResourceScript(
        "BOXES DIALOG 0, 0, 80, 40\nBEGIN\n"
        "  CONTROL \"&Daily\", 1, \"button\", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 60, 10\n"
        "  CONTROL \"&Weekly\", 2, \"BUTTON\", WS_CHILD | bs_checkbox, 4, 16, 60, 10\nEND\n");
    // The dialog was written BOXES and is found as "boxes", so the lookup ignores case.
    const platform::DialogTemplate* boxes = script.findDialog("boxes");
    ASSERT_NE(boxes, nullptr);
    ASSERT_EQ(boxes->controls.size(), 2u);
    // WS_CHILD 0x40000000 | WS_TABSTOP 0x00010000 | BS_AUTOCHECKBOX 3 gives 0x40010003; the second
    // control's bs_checkbox, written in lower case, still reads as BS_CHECKBOX 2.
    EXPECT_EQ(boxes->controls[0].style, 0x40010003u);
    EXPECT_EQ(boxes->controls[1].style, 0x40000002u);
    EXPECT_EQ(boxes->controls[1].className, "BUTTON");
}

TEST(ResourceScriptTest, ADamagedScriptIsRefusedWithItsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"X DIALOG 1, 2, 3, 4\nSTYLE WS_NOSUCH\nBEGIN\nEND\n", "line 2: unknown style WS_NOSUCH"},
        {"STRINGTABLE BEGIN 1, \"open\nEND\n", "line 1: unterminated string"},
        {"#include \"ids.h\"\nX DIALOG 1, 2, 3, 4\nBEGIN\n  CONTROL \"\", IDC_NONE, \"EDIT\", 0, 1, 2, 3, 4\nEND\n",
         "line 4: unknown name IDC_NONE"},
        {"#include \"missing.h\"\n", "line 1: cannot include \"missing.h\""},
        {"#include \"computed.h\"\n", "line 1: \"computed.h\" line 2: kRow is not a plain literal"},
        {"#include \"array.h\"\n", "line 1: \"array.h\" line 1: kColumns is not a plain literal"},
        {"#include \"macro.h\"\n", "\"macro.h\" line 1: WIDTH is not defined as a plain literal"},
        {"#include \"unknown.h\"\n", "\"unknown.h\" line 1: kText is not a plain literal"},
        // A header's name is quoted as every message quotes a name, escaped.
        {"#include \"\x1b[2J\\tmissing\u202E.h\"\n", "line 1: cannot include \"\\x1B[2J\\tmissing\\u202E.h\""},
        {"#include \"ma\\\"cro.h\"\n", "line 1: cannot include \"ma\\\"cro.h\""},
        {"#pragma once\n", "line 1: expected #include or #define"},
        {"X MENU\n", "line 1: expected DIALOG, ICON, BITMAP or ACCELERATORS after the name X"},
        {"X ACCELERATORS\nBEGIN\n  \"^1\", 5\nEND\n", "line 3: bad key \"^1\""},
        {"X DIALOG 1, 2, 3\n", "line 2: expected ','"},
        {"X DIALOG 1, 2, 3, 4 BEGIN CONTROL \"\", 0x, \"EDIT\"", "line 1: bad number"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n", "expected CONTROL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            ParseResourceScript(c.script, kHeaders);
            // Reached only when the parse returned without throwing; the loop goes on to the next
            // case either way.
            ADD_FAILURE() << "read without complaint";
        } catch (const ResourceScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

// Reads a file from the res folder under STIPENDO_SOURCE_DIR; returns an empty array when the file
// cannot be opened, which the test's first assert then catches.
QByteArray ReadFile(const char* name) {
    QFile file(QStringLiteral(STIPENDO_SOURCE_DIR "/res/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes value little-endian into the four bytes from at onward, e.g. 5000 (0x1388) as 88 13 00
// 00; the array must already reach at + 3.
void Put32(QByteArray& data, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

TEST(PictureReaderTest, DamagedPicturesReadAsNone) {
    const QByteArray bitmap = ReadFile("wagetitle.bmp");
    ASSERT_FALSE(platform::DecodeBmpFile(bitmap).isNull());
    struct Case {
        const char* damage;
        QByteArray file;
    };
    QByteArray wide = bitmap, deep = bitmap, compressed = bitmap, farPixels = bitmap;
    // Offsets in the BMP layout: 10 is where the pixels start, 18 the width, 28 the bits per pixel
    // and 30 the compression, all past the 14-byte file header.
    Put32(wide, 18, 5000);              // 5000 pixels wide
    deep[28] = 24;                      // 24 bits per pixel
    Put32(compressed, 30, 2);           // run-length compressed
    Put32(farPixels, 10, 0xFFFFFF00u);  // pixels far past the end
    const Case cases[] = {
        {"truncated", bitmap.left(bitmap.size() / 2)},
        {"header only", bitmap.left(54)},
        {"too wide", wide},
        {"too deep", deep},
        {"compressed", compressed},
        {"pixels past the end", farPixels},
        {"not a bitmap", QByteArray("GIF89a") + bitmap.mid(6)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) EXPECT_TRUE(platform::DecodeBmpFile(c.file).isNull()) << c.damage;

    const QByteArray icon = ReadFile("stipendo.ico");
    EXPECT_EQ(platform::DecodeIconFile(icon).availableSizes().size(), 1);  // two 32 x 32 images
    QByteArray farImage = icon;
    // An icon has a 6-byte header, then 16 bytes per image, whose bytes 12 to 15 give where that
    // image's data starts; both images are moved far past the end.
    Put32(farImage, 6 + 12, 0x7FFFFFF0u);  // the first image far past the end
    Put32(farImage, 6 + 16 + 12, 0x7FFFFFF0u);
    EXPECT_TRUE(platform::DecodeIconFile(farImage).isNull());
    // 30 bytes end inside the second image's directory entry, which runs from byte 22 to byte 38.
    EXPECT_TRUE(platform::DecodeIconFile(icon.left(30)).isNull());
    QByteArray manyImages = icon;
    // Byte 4 is the low byte of the image count; the single size still expected means the images
    // that are present still load.
    manyImages[4] = static_cast<char>(0xFF);  // claims more images than the file holds
    EXPECT_EQ(platform::DecodeIconFile(manyImages).availableSizes().size(), 1);
}

}  // namespace
}  // namespace stipendo::testing
