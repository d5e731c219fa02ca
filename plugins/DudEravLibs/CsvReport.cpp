// CSV writing. The semicolon is what spreadsheets in Russian locales split on by default, and
// the byte-order mark makes them read the file as UTF-8.
#include "CsvReport.h"

#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>
#include <QTextStream>

#include "ReportTable.h"

namespace duderav {

namespace {

constexpr const char* kLineEnd = "\r\n";

void writeLine(QTextStream& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out << CsvReport::kSeparator;
        }
        out << CsvReport::field(fields[i]);
    }
    out << kLineEnd;
}

}  // namespace

QString CsvReport::field(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(kSeparator)) ||
                             text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
                             text.contains(QLatin1Char('\r')) ||
                             (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!needsQuotes) {
        return text;
    }
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString CsvReport::write(const QString& path, const std::vector<const ReportTable*>& tables) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(true);
    bool first = true;
    for (const ReportTable* table : tables) {
        if (!first) {
            out << kLineEnd;
        }
        first = false;
        const int columns = static_cast<int>(table->columns().size());
        QStringList line;
        for (const ReportColumn& column : table->columns()) {
            line << column.label;
        }
        writeLine(out, line);
        for (int row = 0; row < table->rowCount(); ++row) {
            line.clear();
            for (int column = 0; column < columns; ++column) {
                line << table->text(row, column);
            }
            writeLine(out, line);
        }
    }
    out.flush();
    if (out.status() != QTextStream::Ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

}  // namespace duderav
