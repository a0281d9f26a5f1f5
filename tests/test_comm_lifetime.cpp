// The owner lets go of the link (power off, reset, closing) while one of
// the link's methods is still running inside a wait.  Run under
// AddressSanitizer: a use after free fails the test program.
#include "comm_fixture.h"

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

enum class Action { PowerOff, Reset, Close };
enum class Where { KeyWait, StatusPoll, EventHandler };

struct Lifetime : CommFixture {
    Lifetime()
    {
        comm->setListener(listener.get());
        EXPECT_TRUE(start());
        weak = comm;
        sim.autoCts = false;
    }

    // What the control does on power off, reset and closing.
    void act(Action action)
    {
        acted = true;
        sentBeforeAct = sim.commands().size();
        eventsBeforeAct = listener ? listener->events.size() : 0;
        std::shared_ptr<clsComm> owner = std::move(comm);
        if (action == Action::Reset)
            owner->CleanManual();
        owner->release();
        owner.reset();
        if (action == Action::Close)
            listener.reset();
    }

    std::unique_ptr<EventLog> listener = std::make_unique<EventLog>();
    std::weak_ptr<clsComm> weak;
    bool acted = false;
    std::size_t sentBeforeAct = 0;
    qsizetype eventsBeforeAct = 0;
};

}  // namespace

TEST_F(Lifetime, OwnerLetsGoInsideAWait)
{
    struct Case {
        const char* name;
        Where where;
        Action action;
    };
    const Case cases[] = {
        {"power off in a key's CTS wait", Where::KeyWait, Action::PowerOff},
        {"reset in a key's CTS wait", Where::KeyWait, Action::Reset},
        {"closing in a key's CTS wait", Where::KeyWait, Action::Close},
        {"power off in a status poll", Where::StatusPoll, Action::PowerOff},
        {"reset in a status poll", Where::StatusPoll, Action::Reset},
        {"closing in a status poll", Where::StatusPoll, Action::Close},
        {"power off in the handler of mixDone", Where::EventHandler, Action::PowerOff},
        {"reset in the handler of mixDone", Where::EventHandler, Action::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!comm) {
            listener = std::make_unique<EventLog>();
            comm = clsComm::create(sharedState, listener.get());
            ASSERT_TRUE(start());
            weak = comm;
        }
        acted = false;
        const double t0 = clock.now();
        switch (c.where) {
        case Where::KeyWait:
            comm->setStatus(enMount);
            pump.onPump = [&] {
                if (!acted)
                    act(c.action);
            };
            EXPECT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
            break;
        case Where::StatusPoll:
            // The poll pumps events once before it sends.
            comm->setStatus(enMixing);
            pump.onPump = [&] {
                if (!acted && pump.depth == 2)
                    act(c.action);
            };
            sim.toggleCtsAt(clock.now() + 0.1);
            pump.processEvents(1.0);
            break;
        case Where::EventHandler: {
            // The handler shows a modal dialog, whose event loop sees the
            // program close.
            comm->setStatus(enData);
            bool armed = false;
            listener->onEvent = [&](const QString& e) {
                if (e == QStringLiteral("mixDone(doc)") && !armed) {
                    armed = true;
                    pump.processEvents(0.1);
                }
            };
            pump.onPump = [&] {
                if (armed && !acted)
                    act(c.action);
            };
            sim.toggleCtsAt(clock.now() + 0.1);
            pump.processEvents(1.0);
            break;
        }
        }
        pump.onPump = nullptr;
        ASSERT_TRUE(acted);
        EXPECT_TRUE(weak.expired()) << "the link outlived the methods that held it";
        // The final commands went out once, and nothing after them.
        EXPECT_EQ(commandsFrom(sentBeforeAct), (std::vector<int>{cUnlockOK, cLogoff}));
        EXPECT_FALSE(sim.attached());
        if (listener) {
            EXPECT_EQ(listener->events.size(), eventsBeforeAct);
        }
        // Nothing waited on after the release.
        EXPECT_LT(clock.now() - t0, 8.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}
