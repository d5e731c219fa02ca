// The component handler registry of a data window: the window's components (the QObjects it
// owns) indexed by exact class, one group per registered base class with the components that
// inherit it and the handlers registered for it, and a pass calling every handler for every
// member. A component destroyed while tracked leaves its groups by itself.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace comunits {

class TScrollComponentList;

// A handler: called with the object it was registered with and one member of a group.
using THandlerRoutine = void (*)(QObject* object, QObject* component);

class TScrollComponent {
public:
    // Made by the registry (AddGroup), which owns it; every member leaves it when it goes.
    ~TScrollComponent();
    TScrollComponent(const TScrollComponent&) = delete;
    TScrollComponent& operator=(const TScrollComponent&) = delete;

    const QMetaObject* BaseClass() const { return FBaseClass; }
    // The members in the order they joined.
    const QList<QObject*>& Members() const { return FState->Members; }

    // Asserts that the component inherits the base class; a member already is not added twice.
    void AddComponent(QObject* component);
    void DelComponent(QObject* component);
    // Every member, in member order, handed to the routine with the object.
    void ApplyHandler(THandlerRoutine routine, QObject* object) const;

private:
    friend class TScrollComponentList;
    // Takes in the indexed components that inherit baseClass.
    TScrollComponent(TScrollComponentList* registry, const QMetaObject* baseClass);
    struct THandler {
        THandlerRoutine Routine;
        QPointer<QObject> Object;
    };
    void Refresh();
    void Clear();
    void CheckInherits(QObject* component, const char* operation) const;

    // Members and their notifier children (member i has child i), shared with the children:
    // a child whose member is destroyed takes both out.
    struct TState {
        QList<QObject*> Members;
        QList<QObject*> Children;
    };

    TScrollComponentList* FRegistry;
    const QMetaObject* FBaseClass;
    std::shared_ptr<TState> FState;
    std::vector<THandler> FHandlers;
};

class TScrollComponentList {
public:
    using TApplyEvent = std::function<void(TScrollComponentList&)>;

    // Watches the window's components from the start.
    explicit TScrollComponentList(QObject* window);
    ~TScrollComponentList();
    TScrollComponentList(const TScrollComponentList&) = delete;
    TScrollComponentList& operator=(const TScrollComponentList&) = delete;

    // Indexes the owner's components (every QObject below it) and refreshes every group;
    // nothing for none or an owner watched already.
    void WatchOwner(QObject* owner);
    // The group of baseClass (made when missing) gets the handler, unless that routine is
    // registered there already.
    void RegisterHandler(const QMetaObject* baseClass, THandlerRoutine routine, QObject* object);
    // Removes the routine's handler from the group of baseClass; the others keep their order.
    void UnregisterHandler(const QMetaObject* baseClass, THandlerRoutine routine);
    // Indexes what the watched owners got since their last scan and rebuilds every group.
    void Rescan();
    // The before event, every handler of every group for every member, the after event.
    void ApplyAll();

    void SetOnBeforeApply(TApplyEvent event) { FOnBeforeApply = std::move(event); }
    void SetOnAfterApply(TApplyEvent event) { FOnAfterApply = std::move(event); }

    TScrollComponent* Group(const QMetaObject* baseClass) const;
    // A new group for baseClass, filled from the index at once. Asserts that the registry has
    // none for it yet.
    TScrollComponent& AddGroup(const QMetaObject* baseClass);

private:
    friend class TScrollComponent;
    void Index(QObject* component);
    // The components of the owner, the notifier children of the groups left out.
    static QList<QObject*> ComponentsOf(QObject* owner);

    // Exact class -> its indexed components; a destroyed one is gone from its list.
    QMap<const QMetaObject*, QList<QPointer<QObject>>> FClassIndex;
    QList<QPointer<QObject>> FOwners;
    QList<int> FOwnerCounts;
    // The groups in the order they were made.
    std::vector<std::unique_ptr<TScrollComponent>> FGroups;
    TApplyEvent FOnBeforeApply;
    TApplyEvent FOnAfterApply;
};

}  // namespace comunits
