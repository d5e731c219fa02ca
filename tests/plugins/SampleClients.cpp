#include "SampleClients.h"

#include <QDate>

namespace kvrtest {

using gridtools::FieldType;
using gridtools::kTagDataField;
using gridtools::kTagOtherField;

namespace {

std::vector<MemoryColumn> columns() {
    return {
        {"RCHECK", "Отметка", kTagOtherField, true, FieldType::Text, 3},
        {"CLIENT_NAME", "Клиент", kTagDataField, true, FieldType::Text, 30},
        {"CITY", "Город", kTagDataField, true, FieldType::Text, 14},
        {"AMOUNT", "Сумма", kTagDataField, true, FieldType::Float, 12},
        {"BORN", "Дата рождения", kTagDataField, true, FieldType::Date, 10},
        {"ACTIVE", "Активен", kTagDataField, true, FieldType::Boolean, 6},
        {"CALC_NOTE", "Примечание", kTagOtherField, true, FieldType::Text, 20},
        {"CLIENT_ID", "", 0, true, FieldType::Integer, 8},
        {"PHOTO", "Фото", kTagDataField, false, FieldType::Blob, 10},
        {"CODE", "Код", kTagDataField, false, FieldType::Text, 6},
    };
}

}  // namespace

std::unique_ptr<MemoryDataSet> sampleClients(gridtools::IToolHost& host) {
    std::vector<MemoryDataSet::Row> rows = {
        {"-", "Иванов Иван", "Москва", 1500.5, QDate(1980, 1, 15), true, "vip", 1, {}, "A1"},
        {"+", "Петров Пётр", "Омск", 20.0, QDate(1975, 6, 1), false, "", 2, {}, "B2"},
        {"-",
         "O'Brien; \"Pat\"",
         "Dublin",
         0.0,
         QDate(1990, 3, 15),
         true,
         "line\nbreak",
         3,
         {},
         "C3"},
        {"+", "Петренко Олег", "Омск", -3.25, QDate(2001, 12, 31), false, " padded ", 4, {}, "D4"},
        {"-", "ivanova anna", "Москва", 7.0, QDate(1999, 9, 9), true, "", 5, {}, "E5"},
    };
    return std::make_unique<MemoryDataSet>(host, columns(), std::move(rows));
}

std::unique_ptr<MemoryDataSet> emptyClients(gridtools::IToolHost& host) {
    return std::make_unique<MemoryDataSet>(host, columns(), std::vector<MemoryDataSet::Row>{});
}

}  // namespace kvrtest
