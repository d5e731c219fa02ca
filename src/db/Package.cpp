// A package: positional calls and package variables.
#include "db/Package.h"

#include "db/Error.h"
#include "db/Session.h"

namespace db {

Package::Package(QObject* parent) : DataComponent(parent) {}

void Package::setPackageName(const QString& name) {
    name_ = name.trimmed();
    runner_.clear();
}

QString Package::qualifiedName() const {
    return owner().isEmpty() ? name_ : owner() + u'.' + name_;
}

void Package::setQualifiedName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) {
        throw Error(ora::kNone,
                    QStringLiteral("%1: the name \"%2\" has no scheme part").arg(describe(), name));
    }
    setOwner(name.left(dot));
    setPackageName(name.mid(dot + 1));
}

CallSpec Package::prepareCall(const QString& member, const QVariantList& arguments,
                              const QStringList& outputs, bool function) {
    if (name_.isEmpty()) {
        throw Error(ora::kNone, QStringLiteral("%1 has no package name").arg(describe()));
    }
    CallSpec call;
    call.owner = owner();
    call.package = name_;
    call.member = member;
    call.function = function;
    call.positional = true;
    params_.clear();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = QStringLiteral("A%1").arg(i + 1);
        params_.add(name).setValue(arguments[i]);
        call.arguments.push_back(CallArgument{name, ParamDirection::In});
    }
    for (const QString& out : outputs) {
        params_.add(out, ParamDirection::Out);
        call.arguments.push_back(CallArgument{out, ParamDirection::Out});
    }
    if (function) {
        params_.add(QStringLiteral("RESULT"), ParamDirection::Out);
    }
    return call;
}

void Package::callProcedure(const QString& member, const QVariantList& arguments,
                            const QStringList& outputs) {
    Session& s = connectedSession();
    const CallSpec call = prepareCall(member, arguments, outputs, false);
    runner_.run(s, call, params_);
}

QVariant Package::callFunction(const QString& member, const QVariantList& arguments) {
    Session& s = connectedSession();
    const CallSpec call = prepareCall(member, arguments, {}, true);
    runner_.run(s, call, params_);
    return params_.byName(QStringLiteral("RESULT")).value();
}

QVariant Package::variable(const QString& name) {
    Session& s = connectedSession();
    if (name_.isEmpty()) {
        throw Error(ora::kNone, QStringLiteral("%1 has no package name").arg(describe()));
    }
    return runner_.read(s, owner(), name_, name);
}

QVariant Package::paramValue(const QString& name) const {
    return params_.byName(name, describe()).value();
}

}  // namespace db
