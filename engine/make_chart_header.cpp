// A build step: writes the header the resource script names for the chart list's column header
// (chart_header.h), made from the pay periods' table, so that the main window's template and the
// chart's rows can never disagree and no header text is typed by hand.
#include <cstdio>
#include <string>

#include "engine/chart_row.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chart_header OUTPUT\n");
        return 2;
    }
    const std::string text =
        "// Made by the build from the pay periods' table: the chart list's column header as the\n"
        "// main window's template shows it.\n"
        "#pragma once\n\n"
        "namespace stipendo {\n\n"
        "inline constexpr const char* kTemplateColumnHeader = \"" +
        std::string(stipendo::kChartColumnHeader) + "\";\n\n}  // namespace stipendo\n";
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
