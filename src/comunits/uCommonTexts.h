// The fixed Russian texts of the shared window code and the grid and data functions.
// They are used as they stand, whatever the interface language.
#pragma once

#include <QString>

namespace comunits::common {

// Message captions.
inline const char* const kConfirmation = "Подтверждение";
inline const char* const kError = "Ошибка";
inline const char* const kNotice = "Извещение";
inline const char* const kReports = "Отчеты";

// Record counters and sorting.
inline const char* const kReadFromDbRecords = "Считано из БД %s записей";
inline const char* const kSortingImpossible = "Сортировка представленных данных невозможна";
inline const char* const kIncorrectSortingField = "Некорректное поле \"%s\" для сортировки";

// Captions and hints of the data window buttons.
inline const char* const kFind = "Искать";
inline const char* const kSort = "Сортировать";
inline const char* const kReport = "Отчет";
inline const char* const kFilter = "Фильтровать";
inline const char* const kFirstRecord = "На первую запись";
inline const char* const kPriorRecord = "На предыдущую запись";
inline const char* const kNextRecord = "На следующую запись";
inline const char* const kLastRecord = "На последнюю запись";
inline const char* const kRefreshData = "Обновить данные";
inline const char* const kExit = "Выход";
// The display name of a mark column that goes into the reports.
inline const char* const kToReport = "В отчет";

// The text table handed to the controls of a common window, by id (98..145; 120 is unset).
// An id without a text gives an empty string.
QString CommonSourceText(int id);
bool HasCommonSourceText(int id);

inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace comunits::common
