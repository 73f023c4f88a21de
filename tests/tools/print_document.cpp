// Prints a document of a few pages through the program's printer context, with no window:
//   print_document (--pdf FILE | --printer QUEUE | --default) [--pages N]
// Exits 0 when the document was delivered, 1 when it failed (the reason on standard error),
// for the tests of delivery under faults: a full disk, a refusing queue, a silent service.
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/testing.h"
#include "platform/win16.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Stipendo"));
    stipendo::platform::testing::UseWindowSystem();  // a queue is printed on through it
    std::string file, queue;
    int pages = 3;
    for (int i = 1; i + 1 < argc || (i < argc && std::strcmp(argv[i], "--default") == 0); ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0)
            file = argv[++i];
        else if (std::strcmp(argv[i], "--printer") == 0)
            queue = argv[++i];
        else if (std::strcmp(argv[i], "--pages") == 0)
            pages = std::atoi(argv[++i]);
    }
    const HDC dc = CreateDC(nullptr, queue.c_str(), file.empty() ? nullptr : file.c_str(), nullptr);
    if (dc == nullptr) return 1;
    const char name[] = "Stipendo - Printing Wage Chart";
    bool ok = Escape(dc, STARTDOC, static_cast<int>(std::strlen(name)), name, nullptr) > 0;
    for (int page = 1; ok && page <= pages; ++page) {
        Rectangle(dc, 100, 100, 1000, 400);
        for (int line = 0; line < 50; ++line) {
            const std::string text = "Page " + std::to_string(page) + ", line " + std::to_string(line) +
                                     ": the quick brown fox jumps over the lazy dog";
            TextOut(dc, 120, 500 + line * 60, text.c_str(), static_cast<int>(text.size()));
        }
        ok = Escape(dc, NEWFRAME, 0, nullptr, nullptr) >= 0;
    }
    if (ok) ok = Escape(dc, ENDDOC, 0, nullptr, nullptr) > 0;
    DeleteDC(dc);
    return ok ? 0 : 1;
}
