#include "comunits/uScrollComponentList.h"

#include "comunits/uAssert.h"

namespace comunits {

namespace {

// A child of each member: destroyed with its member, it takes the member out of its group.
class _TChildComponent final : public QObject {
public:
    template <class State>
    _TChildComponent(QObject* owner, const std::shared_ptr<State>& state,
                     void (*leave)(State&, QObject*))
        : QObject(owner),
          FOwner(owner),
          FLeave([weak = std::weak_ptr<State>(state), leave](QObject* member) {
              if (const auto alive = weak.lock()) {
                  leave(*alive, member);
              }
          }) {
        Assert(owner != nullptr, "_TChildComponent.Create: AOwner = nil");
    }
    ~_TChildComponent() override {
        if (FLeave) {
            FLeave(FOwner);
        }
    }
    // Taken out of its group by the group itself: its destruction changes nothing more.
    void Detach() { FLeave = nullptr; }

private:
    QObject* FOwner;
    std::function<void(QObject*)> FLeave;
};

QByteArray ClassName(const QMetaObject* meta) {
    return QByteArray(meta->className());
}

}  // namespace

TScrollComponent::TScrollComponent(TScrollComponentList* registry, const QMetaObject* baseClass)
    : FRegistry(registry), FBaseClass(baseClass), FState(std::make_shared<TState>()) {
    Assert(registry != nullptr, "TScrollComponent.Create: AScrollList = nil");
    Refresh();
}

TScrollComponent::~TScrollComponent() {
    Clear();
}

void TScrollComponent::CheckInherits(QObject* component, const char* operation) const {
    if (!component->metaObject()->inherits(FBaseClass)) {
        throw EAssertionFailed(QString::fromLatin1(operation) + QStringLiteral(": \"") +
                               QString::fromLatin1(component->metaObject()->className()) +
                               QStringLiteral("\" class is not inherited \"") +
                               QString::fromLatin1(ClassName(FBaseClass)) +
                               QStringLiteral("\" class"));
    }
}

void TScrollComponent::AddComponent(QObject* component) {
    CheckInherits(component, "TScrollComponent.AddComponent");
    if (FState->Members.contains(component)) {
        return;
    }
    FState->Members.append(component);
    FState->Children.append(new _TChildComponent(
        component, FState, +[](TState& state, QObject* member) {
            const qsizetype at = state.Members.indexOf(member);
            if (at >= 0) {
                state.Members.removeAt(at);
                state.Children.removeAt(at);
            }
        }));
}

void TScrollComponent::DelComponent(QObject* component) {
    CheckInherits(component, "TScrollComponent.DelComponent");
    const qsizetype at = FState->Members.indexOf(component);
    if (at < 0) {
        return;
    }
    auto* child = static_cast<_TChildComponent*>(FState->Children.takeAt(at));
    FState->Members.removeAt(at);
    child->Detach();
    delete child;
}

void TScrollComponent::ApplyHandler(THandlerRoutine routine, QObject* object) const {
    // A copy: a handler may destroy a member, which leaves the list meanwhile.
    const QList<QPointer<QObject>> members(FState->Members.begin(), FState->Members.end());
    for (const QPointer<QObject>& member : members) {
        if (member) {
            routine(object, member);
        }
    }
}

void TScrollComponent::Refresh() {
    for (auto it = FRegistry->FClassIndex.cbegin(); it != FRegistry->FClassIndex.cend(); ++it) {
        if (!it.key()->inherits(FBaseClass)) {
            continue;
        }
        for (const QPointer<QObject>& component : it.value()) {
            if (component) {
                AddComponent(component);
            }
        }
    }
}

void TScrollComponent::Clear() {
    while (!FState->Members.isEmpty()) {
        DelComponent(FState->Members.constLast());
    }
}

TScrollComponentList::TScrollComponentList(QObject* window) {
    WatchOwner(window);
}

TScrollComponentList::~TScrollComponentList() = default;

TScrollComponent& TScrollComponentList::AddGroup(const QMetaObject* baseClass) {
    if (Group(baseClass)) {
        throw EAssertionFailed(QStringLiteral("TScrollComponent.Create: components of Class \"") +
                               QString::fromLatin1(ClassName(baseClass)) +
                               QStringLiteral("\" Is already added"));
    }
    FGroups.push_back(std::unique_ptr<TScrollComponent>(new TScrollComponent(this, baseClass)));
    return *FGroups.back();
}

QList<QObject*> TScrollComponentList::ComponentsOf(QObject* owner) {
    QList<QObject*> components;
    for (QObject* each : owner->findChildren<QObject*>()) {
        if (!dynamic_cast<_TChildComponent*>(each)) {
            components.append(each);
        }
    }
    return components;
}

void TScrollComponentList::Index(QObject* component) {
    QList<QPointer<QObject>>& sameClass = FClassIndex[component->metaObject()];
    if (!sameClass.contains(component)) {
        sameClass.append(component);
    }
}

void TScrollComponentList::WatchOwner(QObject* owner) {
    if (!owner || FOwners.contains(owner)) {
        return;
    }
    const QList<QObject*> components = ComponentsOf(owner);
    FOwners.append(owner);
    FOwnerCounts.append(int(components.size()));
    for (QObject* component : components) {
        Index(component);
    }
    for (const auto& group : FGroups) {
        group->Refresh();
    }
}

TScrollComponent* TScrollComponentList::Group(const QMetaObject* baseClass) const {
    for (const auto& group : FGroups) {
        if (group->FBaseClass == baseClass) {
            return group.get();
        }
    }
    return nullptr;
}

void TScrollComponentList::RegisterHandler(const QMetaObject* baseClass, THandlerRoutine routine,
                                           QObject* object) {
    TScrollComponent* group = Group(baseClass);
    if (!group) {
        group = &AddGroup(baseClass);
    }
    for (const TScrollComponent::THandler& handler : group->FHandlers) {
        if (handler.Routine == routine) {
            return;
        }
    }
    group->FHandlers.push_back({routine, object});
}

void TScrollComponentList::UnregisterHandler(const QMetaObject* baseClass,
                                             THandlerRoutine routine) {
    if (TScrollComponent* group = Group(baseClass)) {
        std::erase_if(group->FHandlers, [routine](const TScrollComponent::THandler& handler) {
            return handler.Routine == routine;
        });
    }
}

void TScrollComponentList::Rescan() {
    for (qsizetype i = 0; i < FOwners.size(); ++i) {
        if (!FOwners[i]) {
            continue;
        }
        const QList<QObject*> components = ComponentsOf(FOwners[i]);
        if (components.size() > FOwnerCounts[i]) {
            // Children join at the end of their parent's list, not of the whole tree: every
            // component not indexed yet is indexed, the old ones are skipped by Index.
            for (QObject* component : components) {
                Index(component);
            }
        }
        FOwnerCounts[i] = int(components.size());
    }
    for (const auto& group : FGroups) {
        group->Clear();
        group->Refresh();
    }
}

void TScrollComponentList::ApplyAll() {
    if (FOnBeforeApply) {
        FOnBeforeApply(*this);
    }
    // By index: a handler may register a new group, which then takes its turn too.
    for (std::size_t g = 0; g < FGroups.size(); ++g) {
        TScrollComponent* group = FGroups[g].get();
        const QList<QPointer<QObject>> members(group->Members().begin(), group->Members().end());
        for (const QPointer<QObject>& member : members) {
            // A copy: a handler may register or unregister handlers.
            const std::vector<TScrollComponent::THandler> handlers = group->FHandlers;
            for (const TScrollComponent::THandler& handler : handlers) {
                if (handler.Routine && member) {
                    handler.Routine(handler.Object, member);
                }
            }
        }
    }
    if (FOnAfterApply) {
        FOnAfterApply(*this);
    }
}

}  // namespace comunits
