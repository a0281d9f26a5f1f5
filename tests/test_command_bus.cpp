// The delivery of the main window's commands while handlers subscribe and
// unsubscribe windows.
#include "command_bus.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace vlm::app;

namespace {

struct Window : CommandListener {
    Window(QString name, QStringList& journal) : name(std::move(name)), journal(journal) {}
    void m_frmMain_btnClick(const QString& key, const QString&) override
    {
        journal << name + QLatin1Char(':') + key;
        if (action)
            action(key);
    }
    QString name;
    QStringList& journal;
    std::function<void(const QString&)> action;
};

struct Bus : ::testing::Test {
    QStringList journal;
    CommandBus bus;
    Window a{QStringLiteral("a"), journal};
    Window b{QStringLiteral("b"), journal};
    Window c{QStringLiteral("c"), journal};
};

}  // namespace

TEST_F(Bus, DeliversInSubscriptionOrderAndSubscribingTwiceChangesNothing)
{
    bus.subscribe(&b);
    bus.subscribe(&a);
    bus.subscribe(&b);
    bus.raise(QStringLiteral("cmdNext"), QString());
    EXPECT_EQ(journal, QStringList({"b:cmdNext", "a:cmdNext"}));
    EXPECT_EQ(bus.count(), 2);
}

TEST_F(Bus, AWindowSubscribedDuringDeliveryAlsoReceivesTheEvent)
{
    bus.subscribe(&a);
    a.action = [&](const QString&) { bus.subscribe(&b); };
    bus.raise(QStringLiteral("cmdMake"), QString());
    EXPECT_EQ(journal, QStringList({"a:cmdMake", "b:cmdMake"}));
}

TEST_F(Bus, AWindowUnsubscribedBeforeItsTurnIsSkipped)
{
    bus.subscribe(&a);
    bus.subscribe(&b);
    bus.subscribe(&c);
    a.action = [&](const QString&) { bus.unsubscribe(&b); };
    bus.raise(QStringLiteral("cmdEdit"), QString());
    EXPECT_EQ(journal, QStringList({"a:cmdEdit", "c:cmdEdit"}));
}

TEST_F(Bus, NobodyReceivesOneEventTwiceAlsoWhenResubscribedDuringIt)
{
    bus.subscribe(&a);
    bus.subscribe(&b);
    b.action = [&](const QString&) {
        bus.unsubscribe(&a);
        bus.subscribe(&a);  // now after b
        bus.unsubscribe(&b);
        bus.subscribe(&b);
    };
    bus.raise(QStringLiteral("cmdSave"), QString());
    EXPECT_EQ(journal, QStringList({"a:cmdSave", "b:cmdSave"}));
}

// The Make hand-over: the Formulas view switches the listener to the Current
// Formula view from inside its handler; the inner event reaches the new
// listener, and the outer one reaches it once afterwards.
TEST_F(Bus, NestedDeliveriesKeepTheirOwnAccount)
{
    Window& formulas = a;
    Window& current = b;
    bus.subscribe(&c);  // the device window listens for the whole run
    bus.subscribe(&formulas);
    formulas.action = [&](const QString& key) {
        if (key != QLatin1String("cmdMake"))
            return;
        bus.unsubscribe(&formulas);
        bus.subscribe(&current);
        bus.raise(QStringLiteral("cmdCurrent"), QString());
    };
    bus.raise(QStringLiteral("cmdMake"), QString());
    EXPECT_EQ(journal, QStringList({"c:cmdMake", "a:cmdMake", "c:cmdCurrent", "b:cmdCurrent", "b:cmdMake"}));
}
