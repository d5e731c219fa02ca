// A package of the owner's scheme ("KVR_EXPORT_OUT_PACK"): procedures and functions called
// with positional arguments, and package variables.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "db/CallRunner.h"
#include "db/DataComponent.h"
#include "db/ParamList.h"

namespace db {

class Package : public DataComponent {
    Q_OBJECT

public:
    explicit Package(QObject* parent = nullptr);

    Kind componentKind() const override { return Kind::Package; }

    const QString& packageName() const { return name_; }
    void setPackageName(const QString& name);
    // "SCHEME.PACKAGE"; setting it takes the part before the first dot as the owner, and
    // refuses a name without a dot.
    QString qualifiedName() const;
    void setQualifiedName(const QString& name);

    // Calls a procedure with the arguments in order. The outputs are the names of output
    // arguments (Oracle binds them by name); their values, and those the server returns as
    // columns, are in params() afterwards ("trn_count").
    void callProcedure(const QString& member, const QVariantList& arguments = {},
                       const QStringList& outputs = {});
    // Calls a function; its value is also the parameter "RESULT".
    QVariant callFunction(const QString& member, const QVariantList& arguments = {});
    // Reads a package variable ("GV_EMITENT").
    QVariant variable(const QString& name);

    // The parameters of the last call: A1, A2, ... for the arguments, then the outputs.
    const ParamList& params() const { return params_; }
    // Throws db::Error when the last call had no such parameter.
    QVariant paramValue(const QString& name) const;

protected:
    void sessionClosing(bool) override { runner_.clear(); }

private:
    CallSpec prepareCall(const QString& member, const QVariantList& arguments,
                         const QStringList& outputs, bool function);

    QString name_;
    ParamList params_;
    CallRunner runner_;
};

}  // namespace db
