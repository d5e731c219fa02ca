// Lexical work on SQL text: finds "&macro" and ":param" names outside string literals,
// quoted identifiers and comments, expands macros, turns named parameters into positional
// placeholders, and splits scripts into statements.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace db {

class SqlScanner {
public:
    // dollarQuotes: the text may hold PostgreSQL dollar-quoted strings ($tag$ ... $tag$).
    explicit SqlScanner(bool dollarQuotes = false) : dollarQuotes_(dollarQuotes) {}

    // Names of the "&name" macros, in order of first appearance, each once.
    QStringList macroNames(QStringView sql) const;
    // The text with every macro replaced by what expansion() gives for its name.
    QString expandMacros(QStringView sql,
                         const std::function<QString(const QString&)>& expansion) const;

    struct Bound {
        QString text;       // placeholders in place of the names, comments removed
        QStringList names;  // the parameter of each placeholder, in order (repeats allowed)
    };
    // "?" for the drivers; numbered "$1", "$2" ... for the server's own protocol.
    enum class Placeholders { Question, Numbered };
    Bound bindParameters(QStringView sql, Placeholders style = Placeholders::Question) const;
    // Names of the ":name" parameters, in order of first appearance, each once.
    QStringList parameterNames(QStringView sql) const;

    // Statements separated by ";" outside literals and comments; blank ones dropped.
    QStringList splitStatements(QStringView sql) const;

    // The text with comments and leading blanks removed from its start (for keyword tests).
    static QStringView skipLeadingNoise(QStringView sql);

private:
    // When a literal, quoted identifier or comment starts at i: the index just past it.
    // Otherwise i itself.
    qsizetype skipOpaque(QStringView sql, qsizetype i) const;

    bool dollarQuotes_;
};

}  // namespace db
