// The interface between the console and its grid tools library (DudEravLibs): what the
// library may ask of a data set and of the console, and the library's entry points.
// Both sides are built together; the library links no console code, only Qt.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QDialog;
class QWidget;

namespace gridtools {

// Field tags the console gives eligible fields before a tool runs: 255 for data fields,
// 252 for the mark column and calculated fields. A field with tag 0 is not offered.
inline constexpr int kTagDataField = 255;
inline constexpr int kTagOtherField = 252;

enum class FieldType { Text, Integer, Float, Boolean, Date, Time, DateTime, Memo, Blob, Other };

// Modal interaction goes through the console, so its tests can answer the library's
// dialogs as they answer the console's own.
class IToolHost {
public:
    virtual int execDialog(QDialog& dialog) = 0;
    virtual void showMessage(const QString& title, const QString& text, bool error) = 0;
    // A file name to save to; empty optional when the operator cancels.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                                  const QString& filter,
                                                  const QString& defaultSuffix) = 0;

protected:
    ~IToolHost() = default;
};

// A data set as the tools see it: the rows that pass its current filter, in their order.
// Row numbers count from 0; field numbers are the data set's field positions.
class IDataSet {
public:
    virtual QString name() const = 0;
    virtual IToolHost& host() = 0;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QString displayLabel(int field) const = 0;
    virtual int fieldTag(int field) const = 0;
    virtual bool fieldVisible(int field) const = 0;
    virtual FieldType fieldType(int field) const = 0;
    virtual int displayWidth(int field) const = 0;  // in characters

    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    virtual QString displayText(int row, int field) const = 0;
    virtual int currentRow() const = 0;  // -1 when there is none
    virtual void setCurrentRow(int row) = 0;

    // Sorting reorders the data set on the server ("FIELD1, FIELD2 DESC"); empty order
    // means the data set's default. An empty result is success, else the error text.
    virtual bool canSort() const = 0;
    virtual QString order() const = 0;
    virtual QString setOrder(const QString& order) = 0;

    // Filtering uses the data set's local filter language: field names, numbers,
    // 'strings', = <> < > <= >=, AND, OR, NOT, parentheses, IS NULL. An empty text shows
    // every row. An empty result is success, else the error text.
    virtual QString filter() const = 0;
    virtual QString setFilter(const QString& expression) = 0;

    // The selection mark of a row, by the mark rules of the data set's mark column.
    virtual bool hasField(const QString& name) const = 0;
    virtual bool marked(int row, const QString& markField) const = 0;
    virtual void setMarked(int row, const QString& markField, bool marked) = 0;
    // Bulk changes: one refresh of the grids at the end instead of one per row.
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;

protected:
    ~IDataSet() = default;
};

// A grid as the select tool sees it: its data set and the widget. The console's grid
// interface extends this one with what its windows ask of a grid.
class IDBGrid {
public:
    virtual IDataSet* GetToolDataSet() = 0;
    virtual QWidget* GetGrid() = 0;

protected:
    ~IDBGrid() = default;
};

// Modes of the select tools.
inline constexpr int kSelectAll = 0;
inline constexpr int kUnselectAll = 1;
inline constexpr int kInvertSelection = 3;

// Handlers of RunMySelect: called before and after each row's mark changes.
using SelectHandler = void (*)(void* object, IDataSet* dataSet);

}  // namespace gridtools

#if defined(_WIN32)
#define GRIDTOOLS_CALL __stdcall
#define GRIDTOOLS_EXPORT __declspec(dllexport)
#else
#define GRIDTOOLS_CALL
#define GRIDTOOLS_EXPORT __attribute__((visibility("default")))
#endif

// Entry points, looked up by name. Texts are zero-terminated UTF-8; language is the
// interface language id (25 Russian, others English).
extern "C" {
using SortDBGridBIniFn = void(GRIDTOOLS_CALL*)(gridtools::IDataSet*, const char* caption,
                                               std::uint8_t flag, std::int32_t language);
using FindByDBGridExBIniFn = void(GRIDTOOLS_CALL*)(gridtools::IDataSet*, const char* caption,
                                                   std::int32_t* fieldIndex, std::uint8_t flag,
                                                   std::int32_t language);
using FilterByDBGridBIniFn = void(GRIDTOOLS_CALL*)(gridtools::IDataSet*, const char* caption,
                                                   std::uint8_t flag, std::int32_t language);
using GridReportIniFn = void(GRIDTOOLS_CALL*)(gridtools::IDataSet*, gridtools::IDataSet* second,
                                              const char* caption, std::int32_t, std::int32_t,
                                              std::uint8_t flag, std::int32_t language);
using RunSelectGridFn = void(GRIDTOOLS_CALL*)(gridtools::IDBGrid*, std::int32_t mode,
                                              const char* markField, std::uint8_t flag);
using RunMySelectFn = void(GRIDTOOLS_CALL*)(gridtools::IDataSet*, std::int32_t mode,
                                            void* beforeObject, gridtools::SelectHandler before,
                                            void* afterObject, gridtools::SelectHandler after,
                                            const char* markField, std::uint8_t flag);
}
