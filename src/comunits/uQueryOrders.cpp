#include "comunits/uQueryOrders.h"

#include <QRegularExpression>

#include "comunits/uMessageBoxes.h"
#include "comunits/uSortOrderStore.h"
#include "db/Query.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "platform/encoding/Cp1251.h"

namespace comunits {

QString QueryTextHash(const QStringList& sqlLines) {
    QString text;
    for (const QString& line : sqlLines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    const std::string utf8 = text.toStdString();
    const auto ansi = platform::utf8ToCp1251(utf8);
    unsigned hash = 0;
    if (ansi) {
        for (size_t i = 0; i < ansi->size(); ++i) {
            hash ^= static_cast<unsigned char>((*ansi)[i]) + static_cast<unsigned>(i + 1);
        }
    } else {
        // A text Windows-1251 cannot hold: its UTF-16 code units stand in.
        for (qsizetype i = 0; i < text.size(); ++i) {
            hash ^= text.at(i).unicode() + static_cast<unsigned>(i + 1);
        }
    }
    return QString::number(hash, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString QueryOrderKey(const QString& owner, const QString& queryName, const QStringList& sqlLines) {
    return owner + QLatin1Char('.') + queryName + QLatin1Char('.') + QueryTextHash(sqlLines);
}

QString FirstInvalidOrderPart(const QString& order, const QStringList& fieldNames) {
    if (order.isEmpty()) {
        return {};
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& part : order.split(QLatin1Char(','))) {
        const QStringList words = part.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return order;
        }
        // A whole field name, not any part of the joined list: a fragment such as "CLIENT"
        // would make the query fail to open at every start.
        const bool direction = words.size() == 2 &&
                               (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                                words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
        if ((words.size() != 1 && !direction) ||
            !fieldNames.contains(words[0], Qt::CaseSensitive)) {
            return part.trimmed();
        }
    }
    return {};
}

bool TakesPartInOrder(db::Query& query) {
    db::Macro* order = query.findMacro(QStringLiteral("ORDER"));
    return order && query.findMacro(QStringLiteral("FIELD")) &&
           order->value().left(5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0;
}

void NotFindFieldForOrder(QWidget* /*owner*/, TSortOrderStore& store, const QString& name,
                          const QString& key, const QString& text) {
    // The console's own box, so its button reads "ОК" in the operator's language as every
    // other box does, not the platform's Latin "OK".
    ShowMessageDlg(QStringLiteral("TBaseForm.NotFindFieldForOrder: ") +
                       lang::Format(lang::rstr_fmtmsg_IncorrectSortingField, {text}),
                   TMsgDlgType::mtError, {ModalResult::OK});
    store.DeleteOrder(name, key);
}

void RestoreSavedOrder(TSortOrderStore& store, const QString& name, const QString& key,
                       db::Query& query, QWidget* owner) {
    if (!TakesPartInOrder(query)) {
        return;
    }
    db::Macro& field = query.macroByName(QStringLiteral("FIELD"));
    db::Macro& order = query.macroByName(QStringLiteral("ORDER"));
    store.WriteDefaultOrder(name, key, field.value());
    const auto saved = store.ReadOrder(name, key);
    if (!saved) {
        return;
    }
    field.setActive(!saved->isEmpty());
    order.setActive(!saved->isEmpty());
    QStringList names = query.fieldNames();
    if (names.isEmpty()) {
        // A closed query knows only the fields described before opening.
        for (int i = 0; i < query.fieldCount(); ++i) {
            names << query.field(i).name();
        }
    }
    const QString unknown = FirstInvalidOrderPart(*saved, names);
    if (!unknown.isEmpty()) {
        NotFindFieldForOrder(owner, store, name, key, query.name() + QLatin1Char('.') + unknown);
        return;
    }
    const bool wasOpen = query.isActive();
    if (wasOpen) {
        query.close();
    }
    field.setValue(*saved);
    if (wasOpen) {
        query.open();
    }
}

void SaveQueryOrder(TSortOrderStore& store, const QString& name, const QString& key,
                    db::Query& query) {
    if (!TakesPartInOrder(query)) {
        return;
    }
    const auto defaultOrder = store.ReadDefaultOrder(name, key);
    if (!defaultOrder) {
        return;
    }
    const db::Macro& field = query.macroByName(QStringLiteral("FIELD"));
    const QString current = field.isActive() ? field.value() : QString();
    if (*defaultOrder != current) {
        store.WriteOrder(name, key, current);
    } else {
        store.DeleteOrder(name, key);
    }
    store.DeleteDefaultOrder(name, key);
}

}  // namespace comunits
