#include "comunits/uOraFunctions.h"

#include "comunits/uAppError.h"
#include "comunits/uMessageBoxes.h"
#include "db/DataComponent.h"
#include "db/Error.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/StoredProc.h"

namespace comunits {

QString fSetShemaName(const QString& name, const QString& schema) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        throw TAppError(
            QStringLiteral("uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"%1\"")
                .arg(name));
    }
    return schema + name.mid(dot);
}

void SetComponentsSession(const QObject& owner, db::Session* session) {
    for (db::DataComponent* component : db::DataComponent::componentsOf(&owner)) {
        component->setSession(session);
    }
}

void SetComponentShema(db::DataComponent& component, const QString& schema) {
    if (component.tag() != 0) {
        return;
    }
    switch (component.componentKind()) {
        case db::DataComponent::Kind::Query:
            try {
                static_cast<db::Query&>(component)
                    .macroByName(QStringLiteral("Shema"))
                    .setValue(schema);
            } catch (const std::exception& e) {
                ComMessage(nullptr,
                           QStringLiteral("Component: %1:\n%2")
                               .arg(component.name(), QString::fromUtf8(e.what()).trimmed()),
                           ckError);
            }
            break;
        case db::DataComponent::Kind::Package: {
            auto& package = static_cast<db::Package&>(component);
            package.setQualifiedName(fSetShemaName(package.qualifiedName(), schema));
            break;
        }
        case db::DataComponent::Kind::StoredProc: {
            // Its parameters and their values stay across the rename.
            auto& proc = static_cast<db::StoredProc&>(component);
            const QString renamed = fSetShemaName(proc.qualifiedName(), schema);
            if (renamed != proc.qualifiedName()) {
                try {
                    proc.setQualifiedName(renamed);
                } catch (const db::Error& e) {
                    ComMessageBox(nullptr,
                                  component.name() + QStringLiteral(": ") + e.message().trimmed(),
                                  QStringLiteral("Conversion  of parameters"), ckError);
                }
            }
            break;
        }
        case db::DataComponent::Kind::Script:
            break;
    }
}

void fSetShema(const QObject& owner, const QString& schema) {
    if (schema.isEmpty()) {
        ComMessage(nullptr, QStringLiteral("uOraFunctions.fSetShema: \nSchema is not define"),
                   ckError);
        return;
    }
    for (db::DataComponent* component : db::DataComponent::componentsOf(&owner)) {
        try {
            SetComponentShema(*component, schema);
        } catch (const TAppError& e) {
            throw TAppError(component->name() + QStringLiteral(": ") + e.message());
        }
    }
}

QString DoubleQuotes(const QString& text) {
    // Doubled pairs are parked as U+0001 so they are not doubled again; a U+0001 of the
    // input comes out as a pair as well.
    QString out = text;
    out.replace(QStringLiteral("''"), QString(QChar(1)));
    out.replace(QStringLiteral("'"), QStringLiteral("''"));
    out.replace(QChar(1), QStringLiteral("''"));
    return out;
}

QString SqlQuoted(const QString& text) {
    return QLatin1Char('\'') + DoubleQuotes(text) + QLatin1Char('\'');
}

}  // namespace comunits
