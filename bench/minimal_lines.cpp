// The command line's chart baseline: a program linked against the same libraries as Stipendo
// that writes 200 prepared lines (a chart's CSV) to standard output.
#include <QApplication>
#include <QLocalSocket>
#include <QPrinter>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 0) {  // never: keeps the libraries linked, as the program links them
        QApplication application(argc, argv);
        QPrinter printer;
        QLocalSocket socket;
    }
    std::string text = "Hourly,Weekly,Monthly,Yearly\r\n";
    for (int i = 0; i < 200; ++i) text += "199.00,7960.00,34493.33,413920.00\r\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
