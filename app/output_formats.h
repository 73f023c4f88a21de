// The chart's output formats, in one registry: the command line's --format and Save Chart As
// both read it. A format is one row and, unless it prints pages (PDF, which the print job
// draws), one writer of the chart value.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/chart.h"

namespace stipendo {

struct OutputFormat {
    std::string_view key;        // "csv": what --format takes
    std::string_view extension;  // ".csv": what a file's name ends in
    std::string_view filter;     // "CSV (*.csv)": the Save dialog's entry; empty: not offered there
    bool onCommandLine;          // --format takes it
    bool binary;                 // never written to a terminal
    // The chart's bytes in this format; false with the reason when they cannot be made. nullptr
    // for the pages of PDF, which the print job draws.
    bool (*write)(const Chart& chart, std::string& bytes, std::string& failure);
};

std::span<const OutputFormat> OutputFormats();

// The format of a key, in capitals or not; nullptr for none.
const OutputFormat* FormatOfKey(std::string_view key);

// The format a file's name says by its extension (in capitals or not), among those Save Chart
// As offers; nullptr when it names none.
const OutputFormat* FormatOfFileName(std::string_view name);

// The keys of the formats that pass `filter`, as usage and messages list them: "text, csv or json".
std::string FormatKeysInWords(bool (*filter)(const OutputFormat&));

}  // namespace stipendo
