// The command line's print baseline: a program that draws the four pages of a 200-row chart's
// text with QPdfWriter, offscreen, and saves them: the least a PDF of the chart takes.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2) return 2;
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setResolution(1200);
    QPainter painter(&writer);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    const int h = metrics.height();
    const QString row = QStringLiteral("     199.00        7,960.00       34,493.33       413,920.00");
    for (int page = 0; page < 4; ++page) {
        if (page > 0) writer.newPage();
        painter.drawRect(2 * h, 2 * h, writer.width() - 4 * h, 5 * h);
        painter.drawText(QPoint(3 * h, 3 * h), QStringLiteral("Stipendo v1.0a [14-Jan-1994]"));
        painter.drawText(QPoint(3 * h, 8 * h),
                         QStringLiteral("Hourly wages between 0.00 and 199.00 incremented by 1.00/Hour"));
        for (int slot = 0; slot < 50; ++slot) painter.drawText(QPoint(3 * h, (12 + slot) * h), row);
    }
    return painter.end() ? 0 : 1;
}
