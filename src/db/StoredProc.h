// A stored procedure or function with named parameters, usually a member of a package
// ("KVR_EXPORT_OUT_PACK.GET_KVR_PARAM"), called in the owner's scheme. A function has an
// output parameter named "RESULT".
#pragma once

#include <QString>
#include <QVariant>

#include "db/CallRunner.h"
#include "db/DataComponent.h"
#include "db/ParamList.h"

namespace db {

class StoredProc : public DataComponent {
    Q_OBJECT

public:
    explicit StoredProc(QObject* parent = nullptr);

    Kind componentKind() const override { return Kind::StoredProc; }

    // "PACKAGE.MEMBER" or "PROCEDURE", without the scheme.
    const QString& storedProcName() const { return name_; }
    void setStoredProcName(const QString& name);
    // The scheme and the name: "SCHEME.PACKAGE.MEMBER". Setting it takes the part before the
    // first dot as the owner (parameters and their values stay); a name without a dot is
    // refused.
    QString qualifiedName() const;
    void setQualifiedName(const QString& name);

    ParamList& params() { return params_; }
    const ParamList& params() const { return params_; }
    Param& addParam(const QString& name, ParamDirection direction = ParamDirection::In,
                    FieldType type = FieldType::Unknown, int size = 0);
    Param& paramByName(const QString& name);
    void setParam(const QString& name, const QVariant& value);
    QVariant paramValue(const QString& name) const;

    // Calls it; output parameters hold the server's values afterwards.
    void execute();
    // The statement a call sends, through the session's dialect.
    QString callText() const;

protected:
    void sessionClosing(bool) override { runner_.clear(); }

private:
    CallSpec callSpec() const;

    QString name_;
    ParamList params_;
    CallRunner runner_;
};

}  // namespace db
