// A stored procedure or function with named parameters.
#include "db/StoredProc.h"

#include "db/Error.h"
#include "db/Session.h"

namespace db {

StoredProc::StoredProc(QObject* parent) : DataComponent(parent) {}

void StoredProc::setStoredProcName(const QString& name) {
    name_ = name.trimmed();
    // Whatever the runner keeps belongs to the call under the old name, so it is cleared;
    // addParam() does the same when the parameters change.
    runner_.clear();
}

QString StoredProc::qualifiedName() const {
    return owner().isEmpty() ? name_ : owner() + u'.' + name_;
}

void StoredProc::setQualifiedName(const QString& name) {
    // The first dot ends the owner, while callSpec() splits the rest at its last dot. "S.PACK.GET"
    // gives owner S and name PACK.GET, then package PACK and member GET. A name without a dot
    // throws before anything is changed.
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) {
        throw Error(ora::kNone,
                    QStringLiteral("%1: the name \"%2\" has no scheme part").arg(describe(), name));
    }
    setOwner(name.left(dot));
    setStoredProcName(name.mid(dot + 1));
}

Param& StoredProc::addParam(const QString& name, ParamDirection direction, FieldType type,
                            int size) {
    Param& p = params_.add(name, direction, type, size);
    p.setDirection(direction);
    p.setDataType(type);
    p.setSize(size);
    runner_.clear();
    return p;
}

Param& StoredProc::paramByName(const QString& name) {
    return params_.byName(name, describe());
}

void StoredProc::setParam(const QString& name, const QVariant& value) {
    paramByName(name).setValue(value);
}

QVariant StoredProc::paramValue(const QString& name) const {
    return params_.byName(name, describe()).value();
}

CallSpec StoredProc::callSpec() const {
    CallSpec call;
    call.owner = owner();
    const qsizetype dot = name_.lastIndexOf(u'.');
    call.package = dot < 0 ? QString() : name_.left(dot);
    call.member = dot < 0 ? name_ : name_.mid(dot + 1);
    if (name_.isEmpty()) {
        throw Error(ora::kNone, QStringLiteral("%1 has no procedure name").arg(describe()));
    }
    for (const Param& p : params_) {
        // An output parameter called RESULT, in any case, marks the call as a function and is left
        // out of the arguments. An input parameter of that name stays an ordinary argument. The
        // others keep the order of the parameter list.
        if (p.name().compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0 && p.isOutput()) {
            call.function = true;
            continue;
        }
        call.arguments.push_back(CallArgument{p.name(), p.direction()});
    }
    return call;
}

QString StoredProc::callText() const {
    const Session* s = session();
    // Without a session the text is built for PostgreSQL, so it can be had before any session is
    // set.
    const Dialect& dialect = s ? s->dialect() : Dialect::get(Dialect::Kind::PostgreSql);
    return dialect.callText(callSpec());
}

// The call description is built anew on each execution, so it reflects the current owner, name and
// parameters. An empty name throws in callSpec() before the runner is reached.
void StoredProc::execute() {
    Session& s = connectedSession();
    runner_.run(s, callSpec(), params_);
}

}  // namespace db
