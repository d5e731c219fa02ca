// The common base of the data components.
#include "db/DataComponent.h"

#include "db/Error.h"
#include "db/Session.h"

namespace db {

DataComponent::DataComponent(QObject* parent) : QObject(parent) {}

DataComponent::~DataComponent() {
    if (session_) {
        session_->detach(this);
    }
}

Session* DataComponent::session() const {
    return session_ ? session_.data() : Session::defaultSession();
}

void DataComponent::setSession(Session* session) {
    if (session_ == session) {
        return;
    }
    sessionClosing(false);
    if (session_) {
        session_->detach(this);
    }
    session_ = session;
    if (session_) {
        session_->attach(this);
    }
}

void DataComponent::setOwner(const QString& owner) {
    owner_ = owner.trimmed();
}

QList<DataComponent*> DataComponent::componentsOf(const QObject* owner) {
    QList<DataComponent*> list;
    if (!owner) {
        return list;
    }
    for (QObject* child : owner->children()) {
        if (auto* component = qobject_cast<DataComponent*>(child)) {
            list.append(component);
        }
        list.append(componentsOf(child));
    }
    return list;
}

void DataComponent::requireConnection() const {
    if (Session* s = session()) {
        s->requireConnected();
    }
}

Session& DataComponent::connectedSession() {
    Session* s = session();
    if (!s) {
        throw Error(ora::kNotConnected,
                    QStringLiteral("%1 has no database session").arg(describe()));
    }
    // A component running on the default session closes with it as well.
    s->attach(this);
    s->requireConnected();
    return *s;
}

QString DataComponent::describe() const {
    return objectName().isEmpty()
               ? QString::fromLatin1(metaObject()->className())
               : QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(metaObject()->className()), objectName());
}

}  // namespace db
