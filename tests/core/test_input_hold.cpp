// A wait that takes no user input (InputHold): the window system's close
// given meanwhile is kept and reaches its window as the outermost hold ends,
// before the code after it runs; the user's clicks and keys are not taken.
// A wait the user may stop (StopButtonHold) takes its stop button's clicks
// and its window's title-bar close at once.
#include "core/PlatformEvents.h"
#include "platform/events/InputHold.h"
#include "platform/windowrules/StopButtonHold.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window with a text box and a Close button that counts its clicks and
// closes the window.
struct HeldWindow {
    QDialog window;
    QLineEdit* entry = new QLineEdit(&window);
    QPushButton* close = new QPushButton(QStringLiteral("Close"), &window);
    int closeClicks = 0;

    HeldWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(entry);
        layout->addWidget(close);
        QObject::connect(close, &QPushButton::clicked, &window, [this] {
            ++closeClicks;
            window.close();
        });
    }
    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Serves what is pending, as a waiting call does, a few rounds over.
void ServeWhileWaiting()
{
    for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
}

// The three kinds of title bar: a closer's click, the window's own
// close-box steps, and a window that keeps its own closing.
TEST(InputHold, AWindowSystemsCloseDuringAHoldReachesTheWindowAsTheHoldEnds)
{
    enum class Kind { Closer, CloseBoxSteps, OwnClosing };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {
        {"a closer", Kind::Closer},
        {"close-box steps", Kind::CloseBoxSteps},
        {"its own closing", Kind::OwnClosing},
    };
    for (const auto& c : cases) {
        HeldWindow w;
        int steps = 0;
        if (c.kind == Kind::Closer) InstallWindowRules(&w.window, {w.close});
        if (c.kind == Kind::CloseBoxSteps)
            SetCloseBoxSteps(&w.window, [&] {
                ++steps;
                w.window.close();
                return true;
            });
        if (c.kind == Kind::OwnClosing) {
            // Another window's rules make the program one with windows.
            QDialog other;
            InstallWindowRules(&other, {});
        }
        w.Show();
        {
            InputHold hold;
            testsupport::QueueCloseByWindowSystem(&w.window);
            ServeWhileWaiting();
            EXPECT_TRUE(w.window.isVisible()) << c.what << ": closed in the middle of the wait";
            EXPECT_EQ(w.closeClicks + steps, 0) << c.what;
        }
        // What the caller reads the moment the wait is over.
        EXPECT_FALSE(w.window.isVisible()) << c.what;
        EXPECT_EQ(w.closeClicks, c.kind == Kind::Closer ? 1 : 0) << c.what;
        EXPECT_EQ(steps, c.kind == Kind::CloseBoxSteps ? 1 : 0) << c.what;
        ServeWhileWaiting();
        EXPECT_EQ(w.closeClicks + steps, c.kind == Kind::OwnClosing ? 0 : 1) << c.what << ": closed twice";
    }
}

// Only the outermost hold hands the close over; one close however often the
// title bar was pressed; the program's own close is not held.
TEST(InputHold, TheOutermostHoldHandsOneCloseOverAndTheProgramsCloseIsNotHeld)
{
    HeldWindow w;
    InstallWindowRules(&w.window, {w.close});
    w.Show();
    {
        InputHold outer;
        {
            InputHold inner;
            testsupport::QueueCloseByWindowSystem(&w.window);
            testsupport::QueueCloseByWindowSystem(&w.window);
            ServeWhileWaiting();
        }
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_TRUE(InputHold::Active());
    }
    EXPECT_FALSE(InputHold::Active());
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_EQ(w.closeClicks, 1);

    w.Show();
    {
        InputHold hold;
        w.window.close();
        EXPECT_FALSE(w.window.isVisible());
    }
    EXPECT_EQ(w.closeClicks, 1);
}

// A close the window system sent in the wait's last moment, with no event
// served after it, is looked at before the hold ends: it is not left behind
// for whatever the caller does next.
TEST(InputHold, ACloseSentInTheWaitsLastMomentIsNotLeftBehind)
{
    HeldWindow w;
    InstallWindowRules(&w.window, {w.close});
    w.Show();
    {
        InputHold hold;
        testsupport::QueueCloseByWindowSystem(&w.window);
    }
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_EQ(w.closeClicks, 1);
}

// The user's clicks and keys given during a hold are not taken, then or
// later; once it is over they act as usual.
TEST(InputHold, ClicksAndKeysDuringAHoldAreNotTaken)
{
    HeldWindow w;
    InstallWindowRules(&w.window, {w.close});
    w.Show();
    w.entry->setFocus();
    {
        InputHold hold;
        QTest::mouseClick(w.close, Qt::LeftButton);
        QTest::keyClicks(w.entry, QStringLiteral("ab"));
        QTest::keyClick(w.entry, Qt::Key_Escape);
        ServeWhileWaiting();
    }
    ServeWhileWaiting();
    EXPECT_EQ(w.closeClicks, 0);
    EXPECT_EQ(w.entry->text(), QString());
    EXPECT_TRUE(w.window.isVisible());
    QTest::keyClicks(w.entry, QStringLiteral("ab"));
    EXPECT_EQ(w.entry->text(), QStringLiteral("ab"));
    QTest::mouseClick(w.close, Qt::LeftButton);
    EXPECT_EQ(w.closeClicks, 1);
}

// A window with a job's stop button, whose title bar is that button while
// the job runs; the clicks and keys come as the window system sends them,
// to the window first.
void TypeAsTheWindowSystem(QWidget& window, const char* text)
{
    for (const char* c = text; *c; ++c) QTest::keyClick(window.windowHandle(), *c);
}

struct StoppableWindow : HeldWindow {
    QPushButton* stop = new QPushButton(QStringLiteral("Cancel Print"), &window);
    int stops = 0;

    StoppableWindow()
    {
        window.layout()->addWidget(stop);
        QObject::connect(stop, &QPushButton::clicked, &window, [this] { ++stops; });
        InstallWindowRules(&window, {stop, close});
    }
    void Click(QWidget* target)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target->mapTo(&window, target->rect().center()));
    }
};

TEST(InputHold, AWaitTheUserMayStopTakesOnlyItsStopButtonAndItsWindowsTitleBarAtOnce)
{
    StoppableWindow w;
    w.Show();
    w.entry->setFocus();
    {
        StopButtonHold hold(w.stop);
        w.Click(w.close);
        TypeAsTheWindowSystem(w.window, "ab");
        ServeWhileWaiting();
        EXPECT_EQ(w.closeClicks, 0);
        EXPECT_EQ(w.entry->text(), QString());
        EXPECT_EQ(w.window.focusWidget(), w.entry) << "a click not taken moved the focus";

        w.Click(w.stop);
        EXPECT_EQ(w.stops, 1) << "the stop button's click did not get through";
        EXPECT_EQ(w.window.focusWidget(), w.stop);

        testsupport::QueueCloseByWindowSystem(&w.window);
        ServeWhileWaiting();
        EXPECT_EQ(w.stops, 2) << "the title bar's close did not stop the wait while it ran";
        EXPECT_TRUE(w.window.isVisible());
        EXPECT_TRUE(InputHold::Active());
    }
    ServeWhileWaiting();
    EXPECT_EQ(w.stops, 2) << "the close was given twice";
    EXPECT_EQ(w.closeClicks, 0);
    EXPECT_TRUE(w.window.isVisible());
    w.entry->setFocus();
    TypeAsTheWindowSystem(w.window, "ab");
    EXPECT_EQ(w.entry->text(), QStringLiteral("ab"));
}

}  // namespace
