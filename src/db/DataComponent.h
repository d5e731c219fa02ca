// The common base of the data components (queries, stored procedures, packages, scripts):
// a component name, the session it works on, the scheme that owns its server objects, and a
// tag. Windows own their components as QObject children, so a later step can walk them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace db {

class Session;

class DataComponent : public QObject {
    Q_OBJECT

public:
    enum class Kind { Query, StoredProc, Package, Script };

    explicit DataComponent(QObject* parent = nullptr);
    ~DataComponent() override;

    virtual Kind componentKind() const = 0;

    // The component name (objectName), used in messages and as a key of saved settings.
    QString name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }

    // The session set on the component, or the layer's default session when none is.
    Session* session() const;
    virtual void setSession(Session* session);

    // Throws the session's error when it has lost its connection (or never had one), so an
    // action on a list the loss has closed says why instead of doing nothing. A component
    // without a session passes.
    void requireConnection() const;

    // The scheme (database schema) owning the component's server objects; empty: none given.
    const QString& owner() const { return owner_; }
    virtual void setOwner(const QString& owner);

    // A component whose tag is not 0 is left alone by the scheme substitution.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The data components among the children of an object, at any depth, in creation order.
    static QList<DataComponent*> componentsOf(const QObject* owner);

protected:
    // The session, connected; throws db::Error when there is none or it is not connected.
    Session& connectedSession();
    // The session is about to close its connection (destroying: the session itself goes):
    // drop what lives on the server.
    virtual void sessionClosing(bool destroying) { Q_UNUSED(destroying) }
    // A message naming this component, for errors of the layer itself.
    QString describe() const;

private:
    friend class Session;

    QPointer<Session> session_;
    QString owner_;
    int tag_ = 0;
};

}  // namespace db
