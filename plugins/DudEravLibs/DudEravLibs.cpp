// The library's entry points, looked up by name by the console. Each checks what it is given,
// picks the fields its tool offers and runs the tool's dialog through the console's host.
// Null pointers, empty lists and lists without tagged fields do nothing harmful.
#include <QApplication>
#include <QLocale>
#include <type_traits>

#include "FilterDialog.h"
#include "FindDialog.h"
#include "ReportDialog.h"
#include "RowMarker.h"
#include "SafeCall.h"
#include "SortDialog.h"
#include "ToolFields.h"
#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

using gridtools::IDataSet;
using gridtools::IDBGrid;

namespace {

using namespace duderav;

QString textOf(const char* utf8) {
    return utf8 != nullptr ? QString::fromUtf8(utf8) : QString();
}

QString markFieldOf(const char* utf8) {
    const QString name = textOf(utf8);
    return name.isEmpty() ? QStringLiteral("RCHECK") : name;
}

// Dialogs need a running widget application; the dialogs' owner is the console's window.
bool canShowDialogs() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QWidget* ownerWindow() {
    return QApplication::activeWindow();
}

void find(IDataSet& dataSet, const QString& caption, std::int32_t* fieldIndex,
          const ToolTexts& texts) {
    const std::vector<int> fields = ToolFields::searchFields(dataSet);
    if (fields.empty()) {
        dataSet.host().showMessage(texts(Text::FindTitle), texts(Text::NoSearchFields), false);
        return;
    }
    if (dataSet.rowCount() <= 0) {
        dataSet.host().showMessage(texts(Text::FindTitle), texts(Text::FindEmptyList), false);
        return;
    }
    FindDialog dialog(dataSet, fields, fieldIndex != nullptr ? *fieldIndex : -1, caption, texts,
                      ownerWindow());
    dataSet.host().execDialog(dialog);
    if (fieldIndex != nullptr && dialog.searchedField() >= 0) {
        *fieldIndex = dialog.searchedField();
    }
}

void sort(IDataSet& dataSet, const QString& caption, const ToolTexts& texts) {
    if (!dataSet.canSort()) {
        dataSet.host().showMessage(texts(Text::SortTitle), texts(Text::SortImpossible), false);
        return;
    }
    const std::vector<int> fields = ToolFields::sortFields(dataSet);
    if (fields.empty()) {
        dataSet.host().showMessage(texts(Text::SortTitle), texts(Text::NoSortFields), false);
        return;
    }
    SortDialog dialog(dataSet, fields, caption, texts, ownerWindow());
    dataSet.host().execDialog(dialog);
}

void filter(IDataSet& dataSet, const QString& caption, const ToolTexts& texts) {
    const std::vector<int> fields = ToolFields::filterFields(dataSet);
    if (fields.empty()) {
        dataSet.host().showMessage(texts(Text::FilterTitle), texts(Text::NoFilterFields), false);
        return;
    }
    FilterDialog dialog(dataSet, fields, caption, texts, ownerWindow());
    dataSet.host().execDialog(dialog);
}

void report(IDataSet& dataSet, IDataSet* second, const QString& caption, const ToolTexts& texts) {
    if (ToolFields::reportFields(dataSet).empty()) {
        dataSet.host().showMessage(texts(Text::ReportTitle), texts(Text::NoReportFields), false);
        return;
    }
    ReportDialog dialog(dataSet, second, caption, texts, ownerWindow());
    dataSet.host().execDialog(dialog);
}

// Marking has no dialog and gets no language; a failure of the data set is still told, in the
// language of the system, not thrown into the caller.
void mark(IDataSet& dataSet, std::int32_t mode, const QString& markField, MarkHandler before,
          MarkHandler after) {
    const ToolTexts texts(QLocale::system().language() == QLocale::Russian ? ToolTexts::kRussian
                                                                           : 0);
    safeCall(dataSet.host(), texts, texts(Text::SelectTitle),
             [&] { RowMarker::run(dataSet, mode, markField, before, after); });
}

}  // namespace

extern "C" {

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL _SortDBGridBIni(IDataSet* dataSet, const char* caption,
                                                     std::uint8_t /*flag*/, std::int32_t language) {
    if (dataSet == nullptr || !canShowDialogs()) {
        return;
    }
    const ToolTexts texts(language);
    safeCall(dataSet->host(), texts, texts(Text::SortTitle),
             [&] { sort(*dataSet, textOf(caption), texts); });
}

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL _FindByDBGridExBIni(IDataSet* dataSet, const char* caption,
                                                         std::int32_t* fieldIndex,
                                                         std::uint8_t /*flag*/,
                                                         std::int32_t language) {
    if (dataSet == nullptr || !canShowDialogs()) {
        return;
    }
    const ToolTexts texts(language);
    safeCall(dataSet->host(), texts, texts(Text::FindTitle),
             [&] { find(*dataSet, textOf(caption), fieldIndex, texts); });
}

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL _FilterByDBGridBIni(IDataSet* dataSet, const char* caption,
                                                         std::uint8_t /*flag*/,
                                                         std::int32_t language) {
    if (dataSet == nullptr || !canShowDialogs()) {
        return;
    }
    const ToolTexts texts(language);
    safeCall(dataSet->host(), texts, texts(Text::FilterTitle),
             [&] { filter(*dataSet, textOf(caption), texts); });
}

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL GridReportIni(IDataSet* dataSet, IDataSet* second,
                                                   const char* caption, std::int32_t /*unused*/,
                                                   std::int32_t /*unused*/, std::uint8_t /*flag*/,
                                                   std::int32_t language) {
    if (dataSet == nullptr || !canShowDialogs()) {
        return;
    }
    const ToolTexts texts(language);
    safeCall(dataSet->host(), texts, texts(Text::ReportTitle),
             [&] { report(*dataSet, second, textOf(caption), texts); });
}

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL RunSelectGrid(IDBGrid* grid, std::int32_t mode,
                                                   const char* markField, std::uint8_t /*flag*/) {
    IDataSet* dataSet = grid != nullptr ? grid->GetToolDataSet() : nullptr;
    if (dataSet != nullptr) {
        mark(*dataSet, mode, markFieldOf(markField), {}, {});
    }
}

GRIDTOOLS_EXPORT void GRIDTOOLS_CALL RunMySelect(IDataSet* dataSet, std::int32_t mode,
                                                 void* beforeObject,
                                                 gridtools::SelectHandler before, void* afterObject,
                                                 gridtools::SelectHandler after,
                                                 const char* markField, std::uint8_t /*flag*/) {
    if (dataSet != nullptr) {
        mark(*dataSet, mode, markFieldOf(markField), {beforeObject, before}, {afterObject, after});
    }
}

}  // extern "C"

// The definitions must keep the types the console looks them up as.
static_assert(std::is_same_v<decltype(&_SortDBGridBIni), SortDBGridBIniFn>);
static_assert(std::is_same_v<decltype(&_FindByDBGridExBIni), FindByDBGridExBIniFn>);
static_assert(std::is_same_v<decltype(&_FilterByDBGridBIni), FilterByDBGridBIniFn>);
static_assert(std::is_same_v<decltype(&GridReportIni), GridReportIniFn>);
static_assert(std::is_same_v<decltype(&RunSelectGrid), RunSelectGridFn>);
static_assert(std::is_same_v<decltype(&RunMySelect), RunMySelectFn>);
