// Lexical work on SQL text.
#include "db/SqlScanner.h"

namespace db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Characters that continue an identifier, so a "$" after them is part of a name
// (pack$member), not the start of a dollar quote.
bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

qsizetype nameEnd(QStringView sql, qsizetype from) {
    qsizetype j = from;
    while (j < sql.size() && isNameChar(sql[j])) {
        ++j;
    }
    return j;
}

// A parameter starts at i: ":" then a name, not part of "::" (cast) or ":=" (assignment).
bool parameterAt(QStringView sql, qsizetype i) {
    // In "a::int" the first colon fails below because the next character is a colon, and the
    // second fails because the previous one is. In ":=" the "=" is no name character.
    if (sql[i] != u':' || i + 1 >= sql.size()) {
        return false;
    }
    if (i > 0 && sql[i - 1] == u':') {
        return false;
    }
    const QChar next = sql[i + 1];
    return isNameChar(next);
}

// Both halves of "&&" are refused: the first is followed by "&", the second is preceded by it. So
// "a &&b" holds no macro, while "a &b" does.
bool macroAt(QStringView sql, qsizetype i) {
    return sql[i] == u'&' && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
           (i == 0 || sql[i - 1] != u'&');
}

}  // namespace

// Needs i inside the text. The callers compare the result with i: a larger index means a stretch
// to skip or copy whole, an equal one means an ordinary character. An unterminated literal or
// block comment runs to the end of the text, so the callers' loops still finish.
qsizetype SqlScanner::skipOpaque(QStringView sql, qsizetype i) const {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        // PostgreSQL E'...' strings take backslash escapes.
        const bool backslash = c == u'\'' && dollarQuotes_ && i > 0 &&
                               (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                               (i < 2 || !isIdentifierChar(sql[i - 2]));
        qsizetype j = i + 1;
        while (j < n) {
            if (backslash && sql[j] == u'\\') {
                j += 2;
                continue;
            }
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;  // doubled quote inside
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;  // unterminated: the rest is literal, the server reports it
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        qsizetype j = i + 2;
        while (j < n && sql[j] != u'\n') {
            ++j;
        }
        // The line break itself is not part of the comment, so it stays in the text as a
        // separator.
        return j;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const qsizetype end = sql.indexOf(u"*/", i + 2);
        return end < 0 ? n : end + 2;
    }
    if (c == u'$' && dollarQuotes_ && (i == 0 || !isIdentifierChar(sql[i - 1]))) {
        qsizetype j = i + 1;
        if (j < n && isNameStart(sql[j])) {
            j = nameEnd(sql, j);
        }
        // The tag includes both dollar signs and may be just "$$". For $q$a;b$q$ the tag is $q$,
        // its second copy is found at 6, and 9 is returned, which hides the semicolon from
        // splitStatements(). "$1" has no second dollar sign and falls through.
        if (j < n && sql[j] == u'$') {
            const QStringView tag = sql.mid(i, j - i + 1);
            const qsizetype end = sql.indexOf(tag, j + 1);
            return end < 0 ? n : end + tag.size();
        }
    }
    return i;
}

QStringList SqlScanner::macroNames(QStringView sql) const {
    QStringList names;
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype past = skipOpaque(sql, i);
        if (past != i) {
            i = past;
            continue;
        }
        if (macroAt(sql, i)) {
            const qsizetype end = nameEnd(sql, i + 1);
            const QString name = sql.mid(i + 1, end - i - 1).toString();
            // Names differing only in case count as one, and the first spelling is kept: &Tab
            // followed by &TAB gives just "Tab".
            if (!names.contains(name, Qt::CaseInsensitive)) {
                names.append(name);
            }
            i = end;
            continue;
        }
        ++i;
    }
    return names;
}

QString SqlScanner::expandMacros(QStringView sql,
                                 const std::function<QString(const QString&)>& expansion) const {
    QString out;
    out.reserve(sql.size() + 64);
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype past = skipOpaque(sql, i);
        if (past != i) {
            out.append(sql.mid(i, past - i));
            i = past;
            continue;
        }
        if (macroAt(sql, i)) {
            const qsizetype end = nameEnd(sql, i + 1);
            // expansion() is asked again for a repeated macro. Its result goes straight to the
            // output and is not scanned, so a macro inside it stays as it is and cannot cause
            // endless expansion.
            out.append(expansion(sql.mid(i + 1, end - i - 1).toString()));
            i = end;
            continue;
        }
        out.append(sql[i]);
        ++i;
    }
    return out;
}

SqlScanner::Bound SqlScanner::bindParameters(QStringView sql, Placeholders style) const {
    Bound bound;
    bound.text.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype past = skipOpaque(sql, i);
        if (past != i) {
            const QChar c = sql[i];
            const bool comment = (c == u'-' || c == u'/');
            // Comments go: the driver's own placeholder scan does not know them, and a quote
            // inside a comment would confuse it.
            bound.text.append(comment ? QStringView(u" ") : sql.mid(i, past - i));
            i = past;
            continue;
        }
        if (parameterAt(sql, i)) {
            const qsizetype end = nameEnd(sql, i + 1);
            // The name is added before its number is taken, so numbering starts at $1. A repeated
            // name gets a placeholder of its own: ":id, :id" becomes "$1, $2" with two names, and
            // the caller must supply a value for each.
            bound.names.append(sql.mid(i + 1, end - i - 1).toString());
            if (style == Placeholders::Numbered) {
                bound.text.append(u'$').append(QString::number(bound.names.size()));
            } else {
                bound.text.append(u'?');
            }
            i = end;
            continue;
        }
        bound.text.append(sql[i]);
        ++i;
    }
    return bound;
}

QStringList SqlScanner::parameterNames(QStringView sql) const {
    QStringList names;
    for (const QString& name : bindParameters(sql).names) {
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    return names;
}

QStringList SqlScanner::splitStatements(QStringView sql) const {
    QStringList statements;
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString statement = sql.mid(start, end - start).trimmed().toString();
        // The test ignores leading comments but the statement is stored with them. A piece made of
        // nothing but comments or blanks is dropped: "a; ; -- x" gives just "a".
        if (!skipLeadingNoise(statement).isEmpty()) {
            statements.append(statement);
        }
    };
    for (qsizetype i = 0; i < sql.size();) {
        const qsizetype past = skipOpaque(sql, i);
        if (past != i) {
            i = past;
            continue;
        }
        if (sql[i] == u';') {
            flush(i);
            start = i + 1;
        }
        ++i;
    }
    // The last statement needs no semicolon; what follows the final one is flushed here.
    flush(sql.size());
    return statements;
}

QStringView SqlScanner::skipLeadingNoise(QStringView sql) {
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Blanks and comments may alternate, so the loop goes on until neither is found. The result is
    // a view into the caller's text, which must outlive it, and it is empty if nothing else
    // remains.
    for (;;) {
        while (i < n && sql[i].isSpace()) {
            ++i;
        }
        if (i + 1 < n && sql[i] == u'-' && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') {
                ++i;
            }
            continue;
        }
        if (i + 1 < n && sql[i] == u'/' && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        return sql.mid(i);
    }
}

}  // namespace db
