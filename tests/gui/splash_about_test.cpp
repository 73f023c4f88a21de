// The splash screen, the About box and the bitmap drawing behind the title picture.
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/windows/dialog_manager.h"
#include "res/identity.h"
#include "res/ids.h"
#include "tests/gui/program_fixture.h"
#include "ui/about.h"
#include "ui/bitmap.h"
#include "ui/center_window.h"
#include "ui/splash.h"

namespace stipendo::testing {
namespace {

using platform::testing::BitmapFromImage;
using platform::testing::BitmapImage;
using platform::testing::BitmapSelectedInto;

// Win32 rectangles exclude their right and bottom edges, while a QRect built from two points
// includes both corners, hence the minus one: a RECT of (10,20)-(110,70) becomes a 100 by 50 QRect
// ending at (109,69).
QRect Rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Whether `window` stands where CenterWindow puts it over `owner`. The owner's frame, which the
// window system adds when it first shows the owner, may have moved it by a pixel or two since.
void ExpectCentredOver(HWND window, HWND owner) {
    RECT w{};
    RECT o{};
    GetWindowRect(window, &w);
    GetWindowRect(owner, &o);
    // The expected spot is computed from the window's current size, the owner's rectangle and the
    // screen size, so the check follows any size the window has now rather than a fixed position.
    const POINT at = CenteredPosition(w, &o, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The allowance is a Manhattan distance: two pixels off in x and two in y still pass, while
    // three and two fail.
    EXPECT_LE((Rect(window).topLeft() - QPoint(at.x, at.y)).manhattanLength(), 4)
        << "at " << w.left << "," << w.top << ", centred would be " << at.x << "," << at.y;
}

// The order in which windows were first shown.
class ShowOrder : public QObject {
public:
    // Filtering on the application rather than on one widget sees windows that do not exist yet,
    // so a recorder must be made before the program starts; the destructor removes the filter so
    // it never outlives its test.
    ShowOrder() { qApp->installEventFilter(this); }
    ~ShowOrder() override { qApp->removeEventFilter(this); }
    // Each Show event of a top-level widget is appended, so a window hidden and shown again
    // appears twice; callers read only the first entries.
    std::vector<QWidget*> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Returning false leaves every event to its usual handling, and child widgets' Show events
        // are skipped.
        if (event->type() == QEvent::Show && widget && widget->isWindow()) shown.push_back(widget);
        return false;
    }
};

class SplashTest : public ProgramTest {
protected:
    // The forced font failure is switched off before the base teardown so it never carries over
    // into the next test's program start.
    void TearDown() override {
        platform::testing::SetFontCreationFails(false);
        ProgramTest::TearDown();
    }

    // The three lines are looked up by control id, so any way of creating the splash can share
    // this check.
    static void ExpectSplashTexts(HWND splash) {
        EXPECT_EQ(Text(splash, IDC_SPLASH_VERSION), "Version 1.0a");
        EXPECT_EQ(Text(splash, IDC_SPLASH_COPYRIGHT), kCopyrightLine);
        EXPECT_EQ(Text(splash, IDC_SPLASH_PUBLISHER), "Released by Quorvane Software");
    }
};

TEST_F(SplashTest, StandsTopmostOverTheMainWindowInANormalWeightFont) {
    // Made before RunProgram so the splash's Show event, which comes before the main window's, is
    // not missed.
    ShowOrder order;
    RunProgram([&](HWND main) {
        const HWND splash = State(main).splashWindow;
        ASSERT_TRUE(IsWindow(splash));
        QWidget* window = Widget(splash);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));  // no caption bar
        EXPECT_EQ(GetParent(splash), main);
        // Made and shown before the main window was.
        ASSERT_GE(order.shown.size(), 2u);
        EXPECT_EQ(order.shown[0], window);
        EXPECT_EQ(order.shown[1], Widget(main));
        ExpectCentredOver(splash, main);
        ExpectSplashTexts(splash);
        // The dialog's font is bold; the three lines have a normal-weight one.
        EXPECT_EQ(window->font().weight(), QFont::Bold);
        for (const int id : {IDC_SPLASH_VERSION, IDC_SPLASH_COPYRIGHT, IDC_SPLASH_PUBLISHER}) {
            EXPECT_EQ(Control(splash, id)->font().weight(), QFont::Normal) << id;
        }
        // With font creation working, the splash stores the font it made in DWLP_USER; the next
        // test expects 0 there when creation fails.
        EXPECT_NE(GetWindowLongPtr(splash, DWLP_USER), 0);  // the font it keeps
    });
}

TEST_F(SplashTest, KeepsTheDialogFontWhenNoFontCanBeMade) {
    // Reset in TearDown, so a failing check here cannot leave font creation broken for later
    // tests.
    platform::testing::SetFontCreationFails(true);
    RunProgram([&](HWND main) {
        const HWND splash = State(main).splashWindow;
        ASSERT_TRUE(IsWindow(splash));
        EXPECT_EQ(GetWindowLongPtr(splash, DWLP_USER), 0);  // no font of its own
        for (const int id : {IDC_SPLASH_VERSION, IDC_SPLASH_COPYRIGHT, IDC_SPLASH_PUBLISHER}) {
            EXPECT_EQ(Control(splash, id)->font(), Widget(splash)->font()) << id;  // the dialog's own
        }
        ExpectSplashTexts(splash);
        EXPECT_TRUE(Widget(splash)->isVisible());
        ExpectCentredOver(splash, main);
        // Without a list font the chart keeps the dialog's.
        EXPECT_EQ(State(main).listFont, nullptr);
    });
}

TEST_F(SplashTest, GoesOnTheTimerAndGivesTheFocusBack) {
    RunProgram([&](HWND main) {
        const HWND splash = State(main).splashWindow;
        // The handle is read before the timer fires so that afterwards GetObject on it can show
        // the font was deleted along with the window.
        const auto font = reinterpret_cast<HFONT>(GetWindowLongPtr(splash, DWLP_USER));
        ASSERT_TRUE(IsWindow(splash));
        LOGFONT description;
        ASSERT_NE(GetObject(AsObject(font), sizeof description, &description), 0);
        Control(main, IDC_INCREMENT)->setFocus();
        // FireTimer is expected to report that the splash timer was handled by the main window.
        EXPECT_TRUE(platform::testing::FireTimer(main, kSplashTimer));
        EXPECT_FALSE(IsWindow(splash));
        EXPECT_EQ(State(main).splashWindow, nullptr);
        // Its font went with it.
        EXPECT_EQ(GetObject(AsObject(font), sizeof description, &description), 0);
        // Activation and focus changes arrive as events, so they are delivered before the checks
        // that follow.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Widget(main)->isActiveWindow());
        EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_INCREMENT));
    });
}

TEST_F(SplashTest, GoesWithTheMainWindowWhenThatClosesEarly) {
    HWND splash = nullptr;
    // A QPointer turns null when its widget is deleted, which the final check relies on.
    QPointer<QWidget> window;
    RunProgram([&](HWND main) {
        splash = State(main).splashWindow;
        window = Widget(splash);
        SendMessage(main, WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(IsWindow(splash));
    // The splash's widget is removed by deferred deletion, so those events are dispatched by hand
    // before checking the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(SplashTest, CreationValueIsIgnored) {
    RunProgram([&](HWND main) {
        // Zero, a positive value and -1 each must give the same visible splash with the same
        // texts.
        for (const LPARAM value : {LPARAM{0}, LPARAM{12345}, LPARAM{-1}}) {
            const HWND splash = CreateDialogParam(nullptr, "SplashScreen", main, SPLASHDLGPROC, value);
            ASSERT_TRUE(IsWindow(splash)) << value;
            ExpectSplashTexts(splash);
            EXPECT_TRUE(Widget(splash)->isVisible());
            DestroyWindow(splash);
        }
    });
}

TEST_F(SplashTest, PartialRepaintChangesOnlyTheAreaToRepaint) {
    RunProgram([&](HWND main) {
        QWidget* splash = Widget(State(main).splashWindow);
        const QImage title = BitmapImage(LoadBitmap(nullptr, "WageTitle"));
        const QColor marker(255, 0, 255);
        QImage canvas(splash->size(), QImage::Format_RGB32);
        canvas.fill(marker);
        // The client area starts inside the dialog frame the splash screen draws itself.
        const int frame = platform::FindDialog(State(main).splashWindow)->clientOrigin().x();
        ASSERT_GT(frame, 0);
        // With the title at (55, 10) as given below, this 30 by 25 area covers title pixels
        // (45,10) through (74,34), all inside the 270 by 60 bitmap.
        const QRect area(QPoint(frame + 100, frame + 20), QSize(30, 25));
        // Rendered where it stands in the window.
        splash->render(&canvas, area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
        int inside = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QColor pixel = canvas.pixelColor(x, y);
                if (!area.contains(x, y)) {
                    ASSERT_EQ(pixel, marker) << x << "," << y;
                } else {
                    // The title bitmap at (55, 10) of the client area, drawn whole but clipped.
                    const QPoint inTitle(x - frame - kTitleBitmapX, y - frame - kTitleBitmapY);
                    ASSERT_TRUE(title.rect().contains(inTitle));
                    ASSERT_EQ(pixel, title.pixelColor(inTitle)) << x << "," << y;
                    ++inside;
                }
            }
        }
        // 30 times 25 is 750, so every pixel of the area was visited and matched the title.
        EXPECT_EQ(inside, 30 * 25);
    });
}

TEST(DrawBitmapTest, CopiesPixelForPixelAndLeavesTheBitmapAlone) {
    const HBITMAP title = LoadBitmap(nullptr, "WageTitle");
    ASSERT_NE(title, nullptr);
    const QImage picture = BitmapImage(title);
    ASSERT_EQ(picture.size(), QSize(270, 60));
    QImage blank(400, 100, QImage::Format_RGB32);
    // The fill marks every pixel DrawBitmap must not touch; only the 270 by 60 rectangle at the
    // title offset may change.
    blank.fill(QColor(255, 0, 255));
    const HBITMAP target = BitmapFromImage(blank);
    // A memory context compatible with the screen; the target is selected in so DrawBitmap draws
    // onto it.
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, AsObject(target));

    DrawBitmap(dc, title, kTitleBitmapX, kTitleBitmapY);

    // Deleting the context first releases the target bitmap before its pixels are read back.
    DeleteDC(dc);
    const QImage drawn = BitmapImage(target);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QPoint inTitle(x - kTitleBitmapX, y - kTitleBitmapY);
            const QColor expected =
                picture.rect().contains(inTitle) ? picture.pixelColor(inTitle) : QColor(255, 0, 255);
            ASSERT_EQ(drawn.pixelColor(x, y), expected) << x << "," << y;
        }
    }
    // The bitmap is still valid and selected into no context.
    EXPECT_EQ(BitmapSelectedInto(title), nullptr);
    BITMAP description{};
    EXPECT_GT(GetObject(AsObject(title), sizeof description, &description), 0);
    EXPECT_EQ(description.bmWidth, 270);
    EXPECT_EQ(description.bmHeight, 60);
    EXPECT_EQ(DeleteObject(AsObject(title)), TRUE);
    EXPECT_EQ(DeleteObject(AsObject(target)), TRUE);
}

TEST(DrawBitmapTest, SizesInTheMemoryContextsUnitsUnderAnotherMappingMode) {
    const HBITMAP title = LoadBitmap(nullptr, "WageTitle");
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::black);
    const HBITMAP target = BitmapFromImage(blank);
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, AsObject(target));
    // In tenths of a millimetre at 96 dots an inch, y upward: (100, -100) is pixel (38, 38).
    SetMapMode(dc, MM_LOMETRIC);
    DrawBitmap(dc, title, 100, -100);
    DeleteDC(dc);
    const QImage drawn = BitmapImage(target);
    const QImage picture = BitmapImage(title);
    EXPECT_EQ(drawn.pixelColor(38, 38), picture.pixelColor(0, 0));
    EXPECT_EQ(drawn.pixelColor(38 + 269, 38 + 59), picture.pixelColor(269, 59));
    // An exact 270 by 60 match proves the bitmap was copied at its pixel size, not scaled by the
    // mapping mode.
    EXPECT_EQ(drawn.copy(38, 38, 270, 60), picture);  // whole, unscaled
    // The pixel just above and left of the copy keeps the black fill, so the copy starts no
    // earlier than (38, 38).
    EXPECT_EQ(drawn.pixelColor(37, 37), QColor(Qt::black));
    DeleteObject(AsObject(title));
    DeleteObject(AsObject(target));
}

// ---- The picture files -------------------------------------------------------------------

QByteArray ReadSource(const char* name) {
    // A missing or unreadable file gives an empty array, which the callers' size assertions then
    // reject before any byte is read.
    QFile file(QStringLiteral(STIPENDO_SOURCE_DIR "/res/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Assembles four bytes low byte first, with no bounds check: callers assert the data is long
// enough. Bytes 36 00 00 00 hex give 54.
std::uint32_t Le32(const QByteArray& data, int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
}
int Le16(const QByteArray& data, int at) {
    return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}

// Rows are red, green, blue, in the order the files must list the entries.
const unsigned char kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Compares 16 entries of four bytes starting at `at`, reading each file entry's bytes in reverse
// against the table row.
void ExpectPalette(const QByteArray& data, int at) {
    for (int i = 0; i < 16; ++i) {
        // RGBQUAD: blue, green, red, reserved.
        EXPECT_EQ(static_cast<unsigned char>(data[at + 4 * i + 2]), kPalette[i][0]) << "entry " << i;
        EXPECT_EQ(static_cast<unsigned char>(data[at + 4 * i + 1]), kPalette[i][1]) << "entry " << i;
        EXPECT_EQ(static_cast<unsigned char>(data[at + 4 * i + 0]), kPalette[i][2]) << "entry " << i;
    }
}

TEST(PictureFilesTest, TitleBitmapHeaderPaletteAndBorder) {
    const QByteArray bmp = ReadSource("wagetitle.bmp");
    ASSERT_GT(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    // The size stored in the header must equal the whole file's length.
    EXPECT_EQ(Le32(bmp, 2), static_cast<std::uint32_t>(bmp.size()));
    const int pixels = static_cast<int>(Le32(bmp, 10));
    EXPECT_EQ(Le32(bmp, 14), 40u);   // BITMAPINFOHEADER
    EXPECT_EQ(Le32(bmp, 18), 270u);  // width
    EXPECT_EQ(Le32(bmp, 22), 60u);   // height, rows bottom-up
    EXPECT_EQ(Le16(bmp, 26), 1);     // planes
    EXPECT_EQ(Le16(bmp, 28), 4);     // bits per pixel
    EXPECT_EQ(Le32(bmp, 30), 0u);    // uncompressed
    // 14 bytes of file header plus the 40-byte info header put the palette at byte 54.
    ExpectPalette(bmp, 54);
    // Rows are padded to whole 32-bit words: 270 pixels of 4 bits are 1080 bits, (1080+31)/32 is
    // 34 words, so 136 bytes a row.
    const int stride = (270 * 4 + 31) / 32 * 4;
    ASSERT_GE(bmp.size(), pixels + stride * 60);
    // Two pixels share a byte, the even one in the high nibble; y counts rows in file order, which
    // the header says is bottom-up, but the border check covers both edges so order does not
    // matter.
    const auto index = [&](int x, int y) {
        const auto byte = static_cast<unsigned char>(bmp[pixels + y * stride + x / 2]);
        return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    };
    // Every pixel on all four edges must use palette index 8.
    for (int x = 0; x < 270; ++x) {
        ASSERT_EQ(index(x, 0), 8) << x;
        ASSERT_EQ(index(x, 59), 8) << x;
    }
    for (int y = 0; y < 60; ++y) {
        ASSERT_EQ(index(0, y), 8) << y;
        ASSERT_EQ(index(269, y), 8) << y;
    }
}

TEST(PictureFilesTest, IconHoldsTwoImagesWithMasks) {
    const QByteArray ico = ReadSource("stipendo.ico");
    // A 6-byte header and two 16-byte directory entries must fit before any entry is read.
    ASSERT_GT(ico.size(), 6 + 2 * 16);
    EXPECT_EQ(Le16(ico, 0), 0);
    EXPECT_EQ(Le16(ico, 2), 1);  // an icon
    ASSERT_EQ(Le16(ico, 4), 2);  // two images
    const int colours[] = {16, 2};
    const int bits[] = {4, 1};
    for (int i = 0; i < 2; ++i) {
        const int entry = 6 + 16 * i;
        EXPECT_EQ(static_cast<unsigned char>(ico[entry]), 32);
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), 32);
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 2]), colours[i]);
        // Each directory entry gives the image's byte length at offset 8 and its start at offset
        // 12.
        const int at = static_cast<int>(Le32(ico, entry + 12));
        const int size = static_cast<int>(Le32(ico, entry + 8));
        EXPECT_EQ(Le32(ico, at + 4), 32u);
        // The stored height is doubled because the colour image and its one-bit mask are stacked,
        // 32 rows each.
        EXPECT_EQ(Le32(ico, at + 8), 64u);  // the image and its mask
        EXPECT_EQ(Le16(ico, at + 14), bits[i]);
        // For 4 bits a row is (128+31)/32 = 4 words, 16 bytes, 512 for 32 rows; for 1 bit it is 4
        // bytes, 128 in all. The mask adds 128, so the sizes come to 744 and 304.
        const int colourBytes = (32 * bits[i] + 31) / 32 * 4 * 32;
        const int maskBytes = 4 * 32;
        EXPECT_EQ(size, 40 + 4 * colours[i] + colourBytes + maskBytes);
        if (i == 0) ExpectPalette(ico, at + 40);
    }
}

// ---- The About box -----------------------------------------------------------------------

class AboutTest : public ProgramTest {
protected:
    // Finds the box by title among visible top-level widgets, or null when none is open, which
    // lets tests assert that it has closed.
    static HWND OpenAbout() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const HWND handle = platform::HandleOfWidget(widget);
            if (IsWindow(handle) && widget->isVisible() && widget->windowTitle() == "About Stipendo") return handle;
        }
        return nullptr;
    }

    // Closes a box a failed check left open, so the run goes on.
    static void CloseAbout() {
        // An ASSERT in a callback returns from the callback only, so this ends a box it left open;
        // otherwise the modal DialogBox would never return.
        if (const HWND about = OpenAbout()) EndDialog(about, 0);
    }
};

TEST_F(AboutTest, OnlyOkClosesIt) {
    // Starts at -2, a value DialogBox is not expected to give, so the final check tells a real
    // result from none.
    LRESULT result = -2;
    RunProgram([&](HWND main) {
        // With the splash gone, the About box rather than the splash becomes the main window's
        // last active pop-up.
        platform::testing::FireTimer(main, kSplashTimer);  // the splash phase is over
        // The checks here expect the box open, so they run while DialogBox below holds its modal
        // loop.
        Soon([&] {
            const HWND about = OpenAbout();
            ASSERT_NE(about, nullptr);
            QWidget* box = Widget(about);
            QCoreApplication::processEvents();
            EXPECT_EQ(GetLastActivePopup(main), about);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(GetParent(about), main);
            ExpectCentredOver(about, main);
            // A caption alone: no system menu, no close box.
            EXPECT_NE(box->findChild<QWidget*>(QStringLiteral("windowCaption")), nullptr);
            EXPECT_EQ(box->findChild<QWidget*>(QStringLiteral("captionClose")), nullptr);
            EXPECT_EQ(box->findChild<QWidget*>(QStringLiteral("captionMinimize")), nullptr);
            EXPECT_TRUE(platform::testing::SystemMenuEntries(about).empty());
            QWidget* ok = Control(about, IDC_ABOUT_OK);
            EXPECT_EQ(box->focusWidget(), ok);
            EXPECT_EQ(qobject_cast<QPushButton*>(ok)->text(), "  &OK  ");
            // Escape, Alt+F4, the window system's close and any other command leave it open.
            QTest::keyClick(ok, Qt::Key_Escape);
            QTest::keyClick(ok, Qt::Key_F4, Qt::AltModifier);
            box->close();
            EXPECT_EQ(SendMessage(about, WM_COMMAND, IDCANCEL, 0), 0);
            EXPECT_EQ(SendMessage(about, WM_COMMAND, IDM_EXIT, 0), 0);  // the main window's Exit
            QTest::keyClick(ok, Qt::Key_Tab);                           // the only tab stop
            EXPECT_EQ(box->focusWidget(), ok);
            EXPECT_TRUE(IsWindow(about));
            EXPECT_TRUE(box->isVisible());
            // Only this click should end the dialog; the CloseAbout after it does nothing unless
            // the click failed.
            QTest::mouseClick(ok, Qt::LeftButton);
            CloseAbout();
        });
        // Run as the About command runs it; its result is always 0.
        result = DialogBox(nullptr, MAKEINTRESOURCE(IDD_ABOUT), main, ABOUTDLGPROC);
        EXPECT_EQ(OpenAbout(), nullptr);
        // Back in the main window, which took no input meanwhile and takes it now.
        SetDlgItemText(main, IDC_START_WAGE, "5");
        EXPECT_EQ(Text(main, IDC_START_WAGE), "5");
    });
    EXPECT_EQ(result, 0);
}

TEST_F(AboutTest, TextsOfTheProductAndContactGroups) {
    RunProgram([&](HWND main) {
        Soon([&] {
            const HWND about = OpenAbout();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(Text(about, IDC_ABOUT_PRODUCT), "Stipendo v1.0a [14-Jan-94]");
            EXPECT_EQ(Text(about, IDC_ABOUT_COPYRIGHT), kCopyrightLine);
            EXPECT_EQ(Text(about, IDC_ABOUT_MAIL), kContactAddress);
            CloseAbout();
        });
        // Opened through the system menu command rather than WM_COMMAND; SendMessage returns only
        // after the box has closed, which the next line checks.
        SendMessage(main, WM_SYSCOMMAND, SystemId(IDM_ABOUT), 0);  // the system menu's entry
        EXPECT_EQ(OpenAbout(), nullptr);
    });
}

}  // namespace
}  // namespace stipendo::testing
