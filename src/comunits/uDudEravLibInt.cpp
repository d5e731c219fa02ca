/*
 * Lets the grid tool library work on a db::Query. TQueryDataSet presents the query as the
 * library's data set; its order and filter changes pass through Reopen, which closes the query,
 * applies the change, opens it again and goes back to the old setting on failure. TDudEravLib is
 * the one loader: its tool calls go through Entry, which loads the library when needed and looks
 * the procedure up by name. The tools' dialogs come back through the host that the data set
 * supplies. Data set changes return their errors as text, while the loader throws.
 */
#include "comunits/uDudEravLibInt.h"

#include <QDir>
#include <QFileInfo>

#include "comunits/DialogHost.h"
#include "comunits/uAppError.h"
#include "comunits/uAssert.h"
#include "comunits/uChkCount.h"
#include "comunits/uComFunctions.h"
#include "comunits/uMarkColumn.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/FilterExpression.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/system/ProgramFolder.h"

namespace comunits {

// Sets the tags that fieldTag later hands to the library. A tag that is already non-zero is kept,
// so a window can set its own beforehand and a second run changes nothing.
void PrepareFieldTags(db::Query& query) {
    for (int i = 0; i < query.fieldCount(); ++i) {
        db::Field& field = query.field(i);
        const QString label = field.displayLabel();
        if (field.tag() != 0 || label.trimmed().isEmpty() ||
            field.dataType() == db::FieldType::Unknown) {
            continue;
        }
        // A hidden field takes part only when its label has a non-ASCII character: a hidden field
        // labelled "ROWID" is skipped, one with a Russian label is tagged.
        if (!field.isVisible() && !HasNonAsciiChar(label)) {
            continue;
        }
        // Calculated fields and the mark column get the other tag, which keeps them apart from
        // plain data fields.
        const bool mark = field.name().compare(kMarkField, Qt::CaseInsensitive) == 0;
        field.setTag(!field.isCalculated() && !mark ? gridtools::kTagDataField
                                                    : gridtools::kTagOtherField);
    }
}
namespace {

// Dialogs of the library go through the console's dialog host.
class HostOfTools final : public gridtools::IToolHost {
public:
    int execDialog(QDialog& dialog) override { return dialogHost().exec(dialog); }
    void showMessage(const QString& title, const QString& text, bool error) override {
        MessageRequest request;
        request.source = QStringLiteral("DudEravLibs");
        request.kind = error ? MsgKind::Error : MsgKind::Information;
        request.title = title;
        request.text = text;
        request.buttons.append({ModalResult::OK, QString()});
        dialogHost().message(request);
    }
    std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                          const QString& filter,
                                          const QString& defaultSuffix) override {
        FileRequest request;
        request.mode = FileRequest::Mode::Save;
        request.owner = owner;
        request.title = title;
        request.filter = filter;
        request.defaultSuffix = defaultSuffix;
        return dialogHost().chooseFile(request);
    }
};

// Both integer widths become one type for the library. Unknown, like a value outside the cases,
// ends as Other.
gridtools::FieldType toolType(db::FieldType type) {
    switch (type) {
        case db::FieldType::String:
            return gridtools::FieldType::Text;
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
            return gridtools::FieldType::Integer;
        case db::FieldType::Float:
            return gridtools::FieldType::Float;
        case db::FieldType::Boolean:
            return gridtools::FieldType::Boolean;
        case db::FieldType::Date:
            return gridtools::FieldType::Date;
        case db::FieldType::Time:
            return gridtools::FieldType::Time;
        case db::FieldType::DateTime:
            return gridtools::FieldType::DateTime;
        case db::FieldType::Blob:
            return gridtools::FieldType::Blob;
        case db::FieldType::Unknown:
            break;
    }
    return gridtools::FieldType::Other;
}

// Returns an owning array. In the calls below the temporary lives until the end of the full
// expression, so the library may read the pointer during the call but must not keep it.
QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

}  // namespace

// The query is held by reference, so it must outlive this object. The default order is what
// setOrder uses for a blank request.
TQueryDataSet::TQueryDataSet(db::Query& query, QString defaultOrder)
    : FQuery(query), FDefaultOrder(std::move(defaultOrder)) {}

QString TQueryDataSet::name() const {
    return FQuery.name();
}

gridtools::IToolHost& TQueryDataSet::host() {
    // One host serves all data sets; it has no state of its own.
    static HostOfTools host;
    return host;
}

int TQueryDataSet::fieldCount() const {
    return FQuery.fieldCount();
}
QString TQueryDataSet::fieldName(int field) const {
    return FQuery.field(field).name();
}
QString TQueryDataSet::displayLabel(int field) const {
    return FQuery.field(field).displayLabel();
}
int TQueryDataSet::fieldTag(int field) const {
    return FQuery.field(field).tag();
}
bool TQueryDataSet::fieldVisible(int field) const {
    return FQuery.field(field).isVisible();
}
gridtools::FieldType TQueryDataSet::fieldType(int field) const {
    return toolType(FQuery.field(field).dataType());
}
int TQueryDataSet::displayWidth(int field) const {
    return FQuery.field(field).displayWidth();
}
// A closed query counts as having no rows, so the range checks in setCurrentRow, marked and
// setMarked then refuse every row.
int TQueryDataSet::rowCount() const {
    return FQuery.isActive() ? FQuery.recordCount() : 0;
}
QVariant TQueryDataSet::value(int row, int field) const {
    return FQuery.value(row, field);
}
// Formats the value of the given row with the field's own rules, without moving the current row.
QString TQueryDataSet::displayText(int row, int field) const {
    return FQuery.field(field).displayText(FQuery.value(row, field));
}
int TQueryDataSet::currentRow() const {
    return FQuery.currentRow();
}
void TQueryDataSet::setCurrentRow(int row) {
    if (row >= 0 && row < rowCount()) {
        FQuery.setCurrentRow(row);
    }
}

// Sorting needs both macros in the query text, and the ORDER macro's value must begin with the
// word ORDER in either case. "order by" passes; a value with a leading space does not.
bool TQueryDataSet::canSort() const {
    const db::Macro* order = FQuery.macros().find(QStringLiteral("ORDER"));
    return order && FQuery.macros().find(QStringLiteral("FIELD")) &&
           order->value().left(5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0;
}

QString TQueryDataSet::order() const {
    const db::Macro* field = FQuery.macros().find(QStringLiteral("FIELD"));
    // An inactive macro means that no order is in force, whatever value it still holds.
    return field && field->isActive() ? field->value() : QString();
}

// Returns an empty string on success and the error text otherwise. Success leaves the query open
// even if it was closed before; after a failure it is opened again only if it had been open.
QString TQueryDataSet::Reopen(db::Query& query, const std::function<void()>& change,
                              const std::function<void()>& undo) {
    // Taken before the close, while the query still has a current row.
    const int row = query.currentRow();
    const bool wasOpen = query.isActive();
    try {
        query.requireConnection();  // a lost one is the reason, whatever the change
        query.close();
        change();
        query.open();
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        // The undo may throw as well, for instance when the connection is gone, so it has its own
        // handler. It also runs when the change was never reached, so it must be harmless in that
        // case.
        try {
            undo();
            if (wasOpen) {
                query.open();
            }
        } catch (const std::exception&) {
            // The first error is the one that tells the operator what went wrong.
        }
        // An empty string would read as success, so an exception without text still gets a word.
        return error.isEmpty() ? QStringLiteral("error") : error;
    }
    // The position is restored by number, not by record: after a new sort, row 5 may hold other
    // data. If the new result has only 5 rows, the valid numbers end at 4 and the row is left
    // where the open put it.
    if (row >= 0 && row < query.recordCount()) {
        query.setCurrentRow(row);
    }
    return {};
}

// Callers get the refusal as text, in the same way as an error from Reopen.
QString TQueryDataSet::setOrder(const QString& newOrder) {
    if (!canSort()) {
        return QString::fromUtf8("Сортировка представленных данных невозможна");
    }
    db::Macro* field = FQuery.findMacro(QStringLiteral("FIELD"));
    db::Macro* orderBy = FQuery.findMacro(QStringLiteral("ORDER"));
    // A blank request means the default order. If that is empty too, both macros are switched off
    // and the query runs unsorted.
    const QString target = newOrder.trimmed().isEmpty() ? FDefaultOrder : newOrder.trimmed();
    const QString before = field->value();
    const bool beforeActive = field->isActive();
    // The lambdas capture by reference, which holds because Reopen runs them before it returns.
    return Reopen(
        FQuery,
        [&] {
            field->setValue(target);
            field->setActive(!target.isEmpty());
            orderBy->setActive(!target.isEmpty());
        },
        [&] {
            field->setValue(before);
            field->setActive(beforeActive);
            orderBy->setActive(beforeActive);
        });
}

QString TQueryDataSet::filter() const {
    return FQuery.filterSql();
}

// Throws when the condition is not acceptable and returns nothing otherwise. The character scan
// comes first, then the parser, then the binding of names to the query's fields.
void TQueryDataSet::CheckCondition(const db::Query& query, const QString& condition) {
    // Outside string literals only the grammar's own characters may stand: no brackets,
    // double quotes, statement separators or comments.
    bool inString = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        // A doubled quote inside a literal flips the flag twice and so stays inside: in 'a''b;c'
        // the semicolon is still text and passes.
        if (c == QLatin1Char('\'')) {
            inString = !inString;
            continue;
        }
        if (inString) {
            continue;
        }
        // At the last character next is a null QChar, so a single trailing minus or slash is not
        // taken for a comment. "a - 1" passes, while "a--1" is refused at the first minus.
        const QChar next = i + 1 < condition.size() ? condition.at(i + 1) : QChar();
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('"') ||
            c == QLatin1Char(';') || (c == QLatin1Char('-') && next == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            throw TAppError(lang::Format(lang::rstrGridFilterForbidden, {QString(c)}));
        }
    }
    // Binding checks the names and types against the query; the expression itself is dropped
    // afterwards, and setFilter passes on the original text.
    auto expression = db::FilterExpression::parse(condition);
    expression.bind(
        [&](const QString& name) {
            // Calculated fields are answered with -1 just like unknown names, as the filter goes
            // into the SQL and the server has no such column.
            const db::Field* f = query.findField(name);
            return f && !f->isCalculated() ? f->index() : -1;
        },
        [&](int index) { return query.field(index).dataType(); });
}

// All checks come before Reopen, so a rejected condition leaves the query open with its rows and
// its old filter.
QString TQueryDataSet::setFilter(const QString& expression) {
    const QString condition = expression.trimmed();
    try {
        // Without a connection the fields are gone too: say that, not "unknown field".
        FQuery.requireConnection();
        // An empty condition removes the filter and has nothing to parse.
        if (!condition.isEmpty()) {
            CheckCondition(FQuery, condition);
        }
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    const QString before = FQuery.filterSql();
    return Reopen(
        FQuery, [&] { FQuery.setFilterSql(condition); }, [&] { FQuery.setFilterSql(before); });
}

bool TQueryDataSet::hasField(const QString& name) const {
    return FQuery.findField(name) != nullptr;
}

// Reads the mark of any row without moving the current one. A missing mark field or a row out of
// range counts as unmarked.
bool TQueryDataSet::marked(int row, const QString& markField) const {
    const db::Field* field = FQuery.findField(markField);
    if (!field || row < 0 || row >= rowCount()) {
        return false;
    }
    return IsMarkedValue(*field, FQuery.value(row, field->index()));
}

void TQueryDataSet::setMarked(int row, const QString& markField, bool isMarked) {
    db::Field* field = FQuery.findField(markField);
    if (!field || row < 0 || row >= rowCount()) {
        return;
    }
    // SetCheckFldValue works on the current record, so the row is made current first. It stays
    // current afterwards; a caller that walks over many rows has to put its own position back.
    FQuery.setCurrentRow(row);
    SetCheckFldValue(field, isMarked);
}

void TQueryDataSet::disableControls() {
    FQuery.disableControls();
}
void TQueryDataSet::enableControls() {
    FQuery.enableControls();
}

// Created on the first call and shared by the whole process, along with its folder and the loaded
// library.
TDudEravLib& TDudEravLib::Instance() {
    static TDudEravLib library;
    return library;
}

// Unloading makes the next tool call load from the new folder. Procedure addresses obtained
// earlier are invalid from then on, which is why Entry resolves them anew for each call.
void TDudEravLib::SetFolder(const QString& folder) {
    if (FLibrary.isLoaded()) {
        FLibrary.unload();
    }
    FFolder = folder;
}

// Does nothing once the library is loaded, so it can run before every lookup. A failed load is
// tried again on the next call.
void TDudEravLib::LoadLib() {
    if (FLibrary.isLoaded()) {
        return;
    }
    // With no folder set, the library is looked for beside the program.
    const QString folder = FFolder.isEmpty()
                               ? QString::fromStdU16String(platform::executableFolder().u16string())
                               : FFolder;
    // The name carries no prefix or suffix; QLibrary tries the platform's own forms of it.
    FLibrary.setFileName(QDir(folder).filePath(QLatin1String(kBaseName)));
    if (!FLibrary.load()) {
        // Tell a missing file from one that does not load.
        const QStringList candidates = {
            QStringLiteral("lib%1.so").arg(QLatin1String(kBaseName)),
            QStringLiteral("%1.dll").arg(QLatin1String(kBaseName)),
            QStringLiteral("lib%1.dll").arg(QLatin1String(kBaseName)),
            QStringLiteral("lib%1.dylib").arg(QLatin1String(kBaseName))};
        // These names serve only the error message: any match means the file is there, and the
        // loader's own error is then the useful one.
        bool exists = false;
        QString path = QDir(folder).filePath(candidates.front());
        for (const QString& name : candidates) {
            if (QFileInfo::exists(QDir(folder).filePath(name))) {
                exists = true;
                path = QDir(folder).filePath(name);
            }
        }
        if (!exists) {
            throw TAppError(QStringLiteral("uDudEravLibInt.LoadLib: \"%1\" library is not found")
                                .arg(QDir::toNativeSeparators(path)));
        }
        throw TAppError(FLibrary.errorString());
    }
}

// Never returns null: a library that does not load raises TAppError, a missing procedure
// EAssertionFailed. Callers use the result without a check.
QFunctionPointer TDudEravLib::Entry(const char* name) {
    LoadLib();
    const QFunctionPointer entry = FLibrary.resolve(name);
    if (!entry) {
        throw EAssertionFailed(
            QStringLiteral("uDudEravLibInt: \"%1\" procedure not found in DudEravLibs.dll")
                .arg(QLatin1String(name)));
    }
    return entry;
}

void TDudEravLib::SortDBGrid(gridtools::IDataSet& dataSet, const QString& caption, int language) {
    // The lookup yields an untyped address, so the cast is the only statement of the signature. It
    // must match the library's export exactly; neither compiler nor loader would notice a
    // difference. The same holds for the calls below.
    const auto fn = reinterpret_cast<SortDBGridBIniFn>(Entry("_SortDBGridBIni"));
    fn(&dataSet, utf8(caption).constData(), 1, language);
}

int TDudEravLib::FindByDBGrid(gridtools::IDataSet& dataSet, const QString& caption, int fieldIndex,
                              int language) {
    const auto fn = reinterpret_cast<FindByDBGridExBIniFn>(Entry("_FindByDBGridExBIni"));
    // Passed by address as a 32-bit integer: it carries the starting field in and the field the
    // library leaves there out, which is then returned.
    std::int32_t index = fieldIndex;
    fn(&dataSet, utf8(caption).constData(), &index, 1, language);
    return index;
}

void TDudEravLib::FilterByDBGrid(gridtools::IDataSet& dataSet, const QString& caption,
                                 int language) {
    const auto fn = reinterpret_cast<FilterByDBGridBIniFn>(Entry("_FilterByDBGridBIni"));
    fn(&dataSet, utf8(caption).constData(), 1, language);
}

// The second data set is a pointer and goes to the library as given, unlike the first, which must
// exist.
void TDudEravLib::GridReport(gridtools::IDataSet& dataSet, gridtools::IDataSet* second,
                             const QString& caption, int language) {
    const auto fn = reinterpret_cast<GridReportIniFn>(Entry("GridReportIni"));
    fn(&dataSet, second, utf8(caption).constData(), 0, 0, 1, language);
}

void TDudEravLib::RunSelectGrid(gridtools::IDBGrid& grid, int mode, const QString& markField) {
    const auto fn = reinterpret_cast<RunSelectGridFn>(Entry("RunSelectGrid"));
    fn(&grid, mode, utf8(markField).constData(), 1);
}

// The two object pointers are handed on untouched beside their handlers, so they must stay valid
// for as long as the library may call those handlers.
void TDudEravLib::RunMySelect(gridtools::IDataSet& dataSet, int mode, void* beforeObject,
                              gridtools::SelectHandler before, void* afterObject,
                              gridtools::SelectHandler after, const QString& markField) {
    const auto fn = reinterpret_cast<RunMySelectFn>(Entry("RunMySelect"));
    fn(&dataSet, mode, beforeObject, before, afterObject, after, utf8(markField).constData(), 1);
}

}  // namespace comunits
