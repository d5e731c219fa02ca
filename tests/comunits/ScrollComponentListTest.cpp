// The component handler registry over a window's QObject tree: groups by base class, the
// order of the calls, components destroyed or added while tracked, and the assertions.
#include <gtest/gtest.h>

#include <QStringList>
#include <QStringListModel>
#include <QTimer>
#include <memory>

#include "comunits/uAssert.h"
#include "comunits/uScrollComponentList.h"

namespace {

using comunits::TScrollComponentList;

// Log of handler calls that the tests compare with an expected sequence. The handlers are plain
// functions with no state of their own, so they append to this global, and SetUp() empties it
// before each test. The tests build a registry over the fixture's window, register handlers for
// base classes, then either apply them all and read the log, or ask a group for its members.
// Objects are told apart by their object names alone.
QStringList gCalls;

// Two handlers that log "handler:object:member" by object names.
void First(QObject* object, QObject* component) {
    // The first name is that of the object given at registration, the second that of the component
    // being visited.
    gCalls << "first:" + object->objectName() + ":" + component->objectName();
}
void Second(QObject* object, QObject* component) {
    gCalls << "second:" + object->objectName() + ":" + component->objectName();
}

template <class T>
T* Named(QObject* parent, const char* name) {
    // The parent owns the new object, so nothing here has to be deleted by hand.
    auto* object = new T(parent);
    object->setObjectName(name);
    return object;
}

// Builds a small tree: the window holds "timer", "model" and "plain", and "model" holds a second
// timer, "inner". Tests may delete the timers early, as a QObject then takes itself off its
// parent's list of children.
class ScrollComponents : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        window.setObjectName("window");
        handlerObject.setObjectName("h");
        timer = Named<QTimer>(&window, "timer");
        model = Named<QStringListModel>(&window, "model");
        Named<QObject>(&window, "plain");
        // A component of a component counts as the window's too.
        Named<QTimer>(model, "inner");
    }
    QStringList members(const TScrollComponentList& list, const QMetaObject* base) {
        QStringList names;
        // Keeps the group's own order. The group must exist already, because the result of Group()
        // is used without a check.
        for (const QObject* member : list.Group(base)->Members()) {
            names << member->objectName();
        }
        return names;
    }

    // Outlives the registry in each test, which is a local of the test body and so is destroyed
    // before the fixture's members.
    QObject window;
    QObject handlerObject;
    QTimer* timer;
    QStringListModel* model;
};

TEST_F(ScrollComponents, EveryHandlerOfEveryGroupRunsForEveryMemberOnce) {
    TScrollComponentList list(&window);
    list.SetOnBeforeApply([&](TScrollComponentList&) { gCalls << "before"; });
    list.SetOnAfterApply([&](TScrollComponentList&) { gCalls << "after"; });
    list.RegisterHandler(&QTimer::staticMetaObject, First, &handlerObject);
    list.RegisterHandler(&QTimer::staticMetaObject, Second, &handlerObject);
    list.RegisterHandler(&QTimer::staticMetaObject, First, &handlerObject);  // once only
    // The model's class derives from both bases: it stands in both groups.
    list.RegisterHandler(&QAbstractItemModel::staticMetaObject, First, &handlerObject);
    list.RegisterHandler(&QAbstractListModel::staticMetaObject, Second, &handlerObject);
    // Groups run in the order they were first registered. Within a group the walk goes member by
    // member, with each member's handlers in registration order: two timers with two handlers give
    // four calls, then the model gets one call from each of its two groups.
    list.ApplyAll();
    EXPECT_EQ(gCalls, (QStringList{"before", "first:h:timer", "second:h:timer", "first:h:inner",
                                   "second:h:inner", "first:h:model", "second:h:model", "after"}));

    gCalls.clear();
    // Second stays registered, so the timer group goes on working with one handler.
    list.UnregisterHandler(&QTimer::staticMetaObject, First);
    list.UnregisterHandler(&QTimer::staticMetaObject, First);  // absent: nothing
    list.ApplyAll();
    EXPECT_EQ(gCalls, (QStringList{"before", "second:h:timer", "second:h:inner", "first:h:model",
                                   "second:h:model", "after"}));
}

TEST_F(ScrollComponents, DestroyedComponentLeavesItsGroupsAndStaysOut) {
    TScrollComponentList list(&window);
    // All the objects below the window derive from QObject, so a timer stands in this group and in
    // the QTimer group, and its destruction has to clear both.
    list.RegisterHandler(&QObject::staticMetaObject, First, &handlerObject);
    list.RegisterHandler(&QTimer::staticMetaObject, First, &handlerObject);
    delete timer;
    EXPECT_EQ(members(list, &QTimer::staticMetaObject), QStringList{"inner"});
    EXPECT_FALSE(members(list, &QObject::staticMetaObject).contains("timer"));
    list.ApplyAll();
    EXPECT_FALSE(gCalls.join(',').contains("timer"));
    // A rebuild from the index does not bring it back.
    list.Rescan();
    EXPECT_EQ(members(list, &QTimer::staticMetaObject), QStringList{"inner"});
    // A member taken out by hand, destroyed later, leaves nothing behind.
    QTimer* inner = model->findChild<QTimer*>("inner");
    // Takes "inner" out of the timer group only; the QObject group still holds it when it is
    // deleted on the next line, and has to drop it then.
    list.Group(&QTimer::staticMetaObject)->DelComponent(inner);
    delete inner;
    EXPECT_TRUE(members(list, &QTimer::staticMetaObject).isEmpty());
    QStringList rest = members(list, &QObject::staticMetaObject);
    // Only membership matters here, not order, so both sides are compared sorted.
    rest.sort();
    EXPECT_EQ(rest, (QStringList{"model", "plain"}));
}

TEST_F(ScrollComponents, ComponentsAddedLaterAreFoundByRescan) {
    TScrollComponentList list(&window);
    list.RegisterHandler(&QTimer::staticMetaObject, First, &handlerObject);
    Named<QTimer>(&window, "late");
    // A child of a tracked component, not of the window: Rescan has to go down the whole tree to
    // find it.
    Named<QTimer>(timer, "nested");
    EXPECT_EQ(members(list, &QTimer::staticMetaObject), (QStringList{"timer", "inner"}));
    list.Rescan();
    QStringList found = members(list, &QTimer::staticMetaObject);
    found.sort();
    EXPECT_EQ(found, (QStringList{"inner", "late", "nested", "timer"}));

    // A second owner is indexed once, however often it is watched.
    QObject other;
    // Declared after the registry, so this owner and its timer are destroyed while the registry
    // still tracks them.
    Named<QTimer>(&other, "elsewhere");
    // Unlike a component added to a watched owner, the contents of a newly watched owner join the
    // existing groups without a Rescan.
    list.WatchOwner(&other);
    list.WatchOwner(&other);
    list.WatchOwner(nullptr);
    EXPECT_EQ(members(list, &QTimer::staticMetaObject).count("elsewhere"), 1);
}

TEST_F(ScrollComponents, MisuseIsAnAssertionNamingTheClasses) {
    TScrollComponentList list(&window);
    // Creates the QTimer group, which the first case collides with and the other two work on.
    list.RegisterHandler(&QTimer::staticMetaObject, First, &handlerObject);
    const struct {
        std::function<void()> misuse;
        const char* text;
    } cases[] = {
        {[&] { list.AddGroup(&QTimer::staticMetaObject); },
         "TScrollComponent.Create: components of Class \"QTimer\" Is already added"},
        {[&] { list.Group(&QTimer::staticMetaObject)->AddComponent(model); },
         "TScrollComponent.AddComponent: \"QStringListModel\" class is not inherited \"QTimer\" "
         "class"},
        {[&] { list.Group(&QTimer::staticMetaObject)->DelComponent(&window); },
         "TScrollComponent.DelComponent: \"QObject\" class is not inherited \"QTimer\" class"},
    };
    for (const auto& c : cases) {
        try {
            // Only EAssertionFailed is caught, so any other exception fails the test, as does a
            // call that returns normally.
            c.misuse();
            ADD_FAILURE() << "no assertion: " << c.text;
        } catch (const comunits::EAssertionFailed& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

}  // namespace
