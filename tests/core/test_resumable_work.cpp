// Work that takes turns for the program's events goes on while a box is
// open: one opened by a click served at a turn (the work is not stuck below
// the box's loop), and one the work opens itself.
#include "core/MessageBox.h"
#include "platform/events/ResumableWork.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows a box modally and clicks its button once done() holds, or after a
// while, so that a work stuck below the box fails the test instead of
// hanging it. True when done() held while the box was open.
bool ShowBoxUntil(const std::function<bool()>& done)
{
    const std::unique_ptr<QMessageBox> box = MakeMsgBox(QStringLiteral("The unit is in use."), vbOKOnly, QString());
    bool held = false;
    const QDeadlineTimer deadline(10000);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, box.get(), [&] {
        if (!box->isVisible()) return;
        held = done();
        if (held || deadline.hasExpired()) box->buttons().first()->click();
    });
    watch.start(1);
    box->exec();
    return held;
}

TEST(ResumableWork, GoesOnWhileABoxOpenedAtItsTurnIsOpen)
{
    constexpr int kTurns = 200;
    int turns = 0;
    int turnsWhenClosed = -1;
    bool endedWhileOpen = false;
    RunResumable([&] {
        // A click waiting to be served opens the box.
        QTimer::singleShot(0, [&] {
            endedWhileOpen = ShowBoxUntil([&] { return turns == kTurns; });
            turnsWhenClosed = turns;
        });
        for (int i = 0; i < kTurns; ++i) {
            ServeEventsFromWork();
            ++turns;
        }
    });
    EXPECT_TRUE(endedWhileOpen) << turnsWhenClosed << " of " << kTurns << " turns when the box closed";
    EXPECT_EQ(turns, kTurns);
}

// A box of the work's own: its turns inside the box serve the events in
// place, and the work goes on once the box is answered.
TEST(ResumableWork, ABoxOfTheWorksOwnIsServedInPlace)
{
    int turnsInBox = 0;
    bool ended = false;
    RunResumable([&] {
        ServeEventsFromWork();
        ShowBoxUntil([&] {
            ServeEventsFromWork();
            return ++turnsInBox == 3;
        });
        ServeEventsFromWork();
        ended = true;
    });
    EXPECT_EQ(turnsInBox, 3);
    EXPECT_TRUE(ended);
}

// The program told to quit mid-work ends every event loop, the caller's wait
// among them: the work still runs to its end before the caller goes on.
TEST(ResumableWork, AQuitMidWorkStillEndsTheWorkFirst)
{
    constexpr int kTurns = 5;
    int turns = 0;
    RunResumable([&] {
        for (int i = 0; i < kTurns; ++i) {
            if (i == 1) QCoreApplication::exit(0);
            ServeEventsFromWork();
            ++turns;
        }
    });
    EXPECT_EQ(turns, kTurns);
    // The quit ends here, so that later loops of this program run again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Outside a work a turn serves the pending events.
TEST(ResumableWork, ATurnOutsideAWorkServesTheEvents)
{
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    const QDeadlineTimer deadline(10000);
    while (!served && !deadline.hasExpired()) ServeEventsFromWork();
    EXPECT_TRUE(served);
}

}  // namespace
