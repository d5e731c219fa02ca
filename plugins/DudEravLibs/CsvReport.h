// The report as CSV: UTF-8 with a byte-order mark, fields separated by semicolons, lines
// ended by CR LF, a field in double quotes (a quote doubled) when it holds a semicolon, a
// quote, a line break or surrounding blanks. A header line of column labels starts each table;
// an empty line separates the second table from the first.
#pragma once

#include <QString>
#include <vector>

namespace duderav {

class ReportTable;

class CsvReport {
public:
    static constexpr char kSeparator = ';';

    // Writes row by row into a temporary file that replaces the target at the end, so a
    // failure leaves no half-written file. Returns the error text, empty on success.
    static QString write(const QString& path, const std::vector<const ReportTable*>& tables);
    static QString field(const QString& text);
};

}  // namespace duderav
