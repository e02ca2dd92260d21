// The windows' shared event rules: which keys act on which kind of control,
// the mouse on lists, a locked list or combo, and Enter, Escape and the
// title bar's close in a window.
#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

const QStringList kEntries{QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("charlie")};

// One control of each kind, each counting how often the rule acted on it.
// The push buttons are left as Qt makes them (auto-default in a dialog).
struct Controls {
    QDialog dialog;
    QPushButton* button = new QPushButton(QStringLiteral("Print"), &dialog);
    QListWidget* list = new QListWidget(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QListWidget* lockedList = new QListWidget(&dialog);
    QComboBox* lockedCombo = new QComboBox(&dialog);
    QLineEdit* entry = new QLineEdit(&dialog);
    QPushButton* plain = new QPushButton(QStringLiteral("Count"), &dialog);
    QPushButton* close = new QPushButton(QStringLiteral("Close"), &dialog);
    int buttonClicks = 0, listClicks = 0, comboClicks = 0, lockedClicks = 0, plainClicks = 0, closeClicks = 0;
    // What the list's handlers read when they ran: the entry selected and current.
    int listClicksOnUnselected = 0;
    int lastClickedRow = -1;

    Controls()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w :
             std::initializer_list<QWidget*>{button, list, combo, lockedList, lockedCombo, entry, plain, close})
            layout->addWidget(w);
        for (QListWidget* l : {list, lockedList}) l->addItems(kEntries);
        for (QComboBox* c : {combo, lockedCombo}) c->addItems(kEntries);
        InstallKeyAsClick(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        QObject::connect(plain, &QPushButton::clicked, [this] { ++plainClicks; });
        ConnectSelectionClick(list, [this] {
            ++listClicks;
            const QList<QListWidgetItem*> selected = list->selectedItems();
            if (selected.size() != 1 || selected.front() != list->currentItem()) ++listClicksOnUnselected;
            lastClickedRow = list->currentRow();
        });
        ConnectSelectionClick(combo, [this] { ++comboClicks; });
        ConnectSelectionClick(lockedList, [this] { ++lockedClicks; });
        ConnectSelectionClick(lockedCombo, [this] { ++lockedClicks; });
        SetControlsLocked(lockedList, false, QStringLiteral("cbo"));
        SetControlsLocked(lockedCombo, false, QStringLiteral("cbo"));
        InstallWindowRules(&dialog, {close});
        QObject::connect(close, &QPushButton::clicked, [this] { ++closeClicks; });
        dialog.show();
        Reset();
    }

    // The code's own selections: they run no click.
    void Reset()
    {
        for (QListWidget* l : {list, lockedList}) l->setCurrentRow(1);
        for (QComboBox* c : {combo, lockedCombo}) {
            c->hidePopup();
            c->setCurrentIndex(1);
        }
        buttonClicks = listClicks = comboClicks = lockedClicks = plainClicks = closeClicks = 0;
        listClicksOnUnselected = 0;
        lastClickedRow = -1;
    }

    // As the Tab key leaves a list: an entry current, none selected.
    void ResetToUnselected(int row)
    {
        Reset();
        list->clearSelection();
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
};

enum Kind { Button, List, Combo, LockedList, LockedCombo, DialogEntry, PlainButton, KindCount };
const char* const kKindNames[] = {"button", "list",   "combo",       "locked list",
                                  "locked combo", "dialog", "plain button"};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool acted[KindCount];  // button, list, combo, locked list, locked combo, dialog, plain button
};

// Keys × kinds: true where the rule acts (the button clicks, the list or
// combo runs its click, the dialog runs Close, the plain button clicks).
const KeyCase kKeyCases[] = {
    {"letter x", Qt::Key_X, Qt::NoModifier, {true, false, false, false, false, false, false}},
    {"capital X", Qt::Key_X, Qt::ShiftModifier, {true, false, false, false, false, false, false}},
    {"letter c", Qt::Key_C, Qt::NoModifier, {true, true, true, false, false, false, false}},
    {"digit 7", Qt::Key_7, Qt::NoModifier, {true, false, false, false, false, false, false}},
    {"Return", Qt::Key_Return, Qt::NoModifier, {true, false, false, false, false, false, true}},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier, {true, false, false, false, false, false, true}},
    {"Space", Qt::Key_Space, Qt::NoModifier, {true, false, false, false, false, false, true}},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, {false, false, false, false, false, false, false}},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {false, false, false, false, false, false, false}},
    {"Alt+Tab", Qt::Key_Tab, Qt::AltModifier, {false, false, false, false, false, false, false}},
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, {false, false, false, false, false, false, false}},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, {false, false, false, false, false, false, false}},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, {false, false, false, false, false, false, false}},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {false, false, false, false, false, false, false}},
    // A letter with Alt that no mnemonic takes: no typed search either.
    {"Alt+c", Qt::Key_C, Qt::AltModifier, {false, false, false, false, false, false, false}},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, {false, false, false, false, false, true, false}},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, {false, false, false, false, false, false, false}},
    {"Down", Qt::Key_Down, Qt::NoModifier, {false, true, true, false, false, false, false}},
    {"Up", Qt::Key_Up, Qt::NoModifier, {false, true, true, false, false, false, false}},
    {"Home", Qt::Key_Home, Qt::NoModifier, {false, true, true, false, false, false, false}},
    {"End", Qt::Key_End, Qt::NoModifier, {false, true, true, false, false, false, false}},
    // Alt+Down drops the combo down.
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier, {false, true, false, false, false, false, false}},
};

TEST(PlatformEvents, KeysActOnlyWhereThePlatformActs)
{
    for (const KeyCase& k : kKeyCases) {
        // Fresh controls for each key: a list's typed search goes on from the last letter.
        Controls c;
        QWidget* const targets[KindCount] = {c.button,      c.list,  c.combo, c.lockedList,
                                             c.lockedCombo, c.entry, c.plain};
        for (int kind = 0; kind < KindCount; ++kind) {
            c.Reset();
            targets[kind]->setFocus();
            if (k.modifiers == Qt::ControlModifier && k.key >= Qt::Key_A && k.key <= Qt::Key_Z)
                // As the window system sends it: Ctrl+letter types its control character.
                QTest::sendKeyEvent(QTest::Click, targets[kind], k.key, QString(QChar(k.key - Qt::Key_A + 1)),
                                    k.modifiers);
            else
                QTest::keyClick(targets[kind], k.key, k.modifiers);
            const int counts[KindCount] = {c.buttonClicks, c.listClicks,  c.comboClicks, c.lockedClicks,
                                           c.lockedClicks, c.closeClicks, c.plainClicks};
            EXPECT_EQ(counts[kind] > 0, k.acted[kind]) << k.name << " on the " << kKindNames[kind];
            EXPECT_LE(counts[kind], 1) << k.name << " on the " << kKindNames[kind] << ": once per change";
            // No other button of the window took the key.
            const int others = c.buttonClicks + c.plainClicks + c.closeClicks - (kind == Button ? c.buttonClicks : 0)
                             - (kind == PlainButton ? c.plainClicks : 0)
                             - (kind == DialogEntry || k.key == Qt::Key_Escape ? c.closeClicks : 0);
            EXPECT_EQ(others, 0) << k.name << " on the " << kKindNames[kind];
            EXPECT_EQ(c.listClicksOnUnselected, 0) << k.name;
            EXPECT_TRUE(c.dialog.isVisible()) << k.name << " on the " << kKindNames[kind];
        }
        // The locked ones kept their entry whatever the key.
        EXPECT_EQ(c.lockedList->currentRow(), 1) << k.name;
        EXPECT_EQ(c.lockedCombo->currentIndex(), 1) << k.name;
    }
}

// A character with Alt types nothing in any control that takes characters;
// the window's mnemonics and its menu bar still take theirs.
TEST(PlatformEvents, ACharacterWithAltTypesNothingWhereNoMnemonicTakesIt)
{
    QDialog dialog;
    auto* menus = new QMenuBar(&dialog);
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open"));
    auto* name = new QLineEdit(&dialog);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), &dialog);
    nameLabel->setBuddy(name);
    auto* notes = new QPlainTextEdit(&dialog);
    auto* driver = new QComboBox(&dialog);
    driver->setEditable(true);
    auto* choice = new QComboBox(&dialog);
    choice->addItems(kEntries);
    auto* list = new QListWidget(&dialog);
    list->addItems(kEntries);
    auto* count = new QSpinBox(&dialog);
    auto* save = new QPushButton(QStringLiteral("&Save"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setMenuBar(menus);
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel, name, notes, driver, choice, list, count, save})
        layout->addWidget(w);
    int saves = 0, choices = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    ConnectSelectionClick(choice, [&] { ++choices; });
    InstallWindowRules(&dialog, {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    const auto texts = [&] {
        return QStringList{name->text(), notes->toPlainText(), driver->currentText(), choice->currentText(),
                           QString::number(list->currentRow()), count->text()};
    };
    choice->setCurrentIndex(0);
    list->setCurrentRow(0);
    const QStringList before = texts();
    for (QWidget* control : std::initializer_list<QWidget*>{name, notes, driver, choice, list, count}) {
        control->setFocus();
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_7, Qt::Key_Space})
            QTest::keyClick(control, key, Qt::AltModifier);
        EXPECT_EQ(texts(), before) << control->metaObject()->className();
        EXPECT_EQ(choices, 0) << control->metaObject()->className();
        EXPECT_EQ(QApplication::focusWidget(), control) << control->metaObject()->className();
    }
    // AltGr (Ctrl+Alt) types its character.
    QTest::keyClick(name, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(name->text(), QStringLiteral("q"));

    // The mnemonics: the button's click (a moment later, as the button shows
    // itself pressed), the label's buddy, the menu.
    QSignalSpy saved(save, &QPushButton::clicked);
    QTest::keyClick(notes, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(!saved.isEmpty() || saved.wait(30000));
    EXPECT_EQ(saves, 1);
    QTest::keyClick(notes, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), name);
    bool menuShown = false;
    QObject::connect(file, &QMenu::aboutToShow, [&] { menuShown = true; });
    QTest::keyClick(name, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(menuShown);
    file->close();
    EXPECT_EQ(name->text(), QStringLiteral("q"));
}

TEST(PlatformEvents, TheCodesOwnSelectionRunsNoClick)
{
    Controls c;
    c.list->setCurrentRow(2);
    c.combo->setCurrentIndex(0);
    EXPECT_EQ(c.listClicks, 0);
    EXPECT_EQ(c.comboClicks, 0);
    // Nor straight after the user's key.
    QTest::keyClick(c.list, Qt::Key_Up);
    EXPECT_EQ(c.listClicks, 1);
    c.list->setCurrentRow(0);
    EXPECT_EQ(c.listClicks, 1);
}

QPoint CentreOfRow(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

TEST(PlatformEvents, AMouseClickOnAnEntryRunsTheClickOnceWithTheEntrySelected)
{
    Controls c;
    const struct { int row; int clicks; } cases[] = {{0, 1}, {1, 1}, {2, 1}};  // row 1 is selected already
    for (const auto& m : cases) {
        c.Reset();
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, CentreOfRow(c.list, m.row));
        EXPECT_EQ(c.listClicks, m.clicks) << m.row;
        EXPECT_EQ(c.listClicksOnUnselected, 0) << m.row << ": the handler read the entry before it was selected";
        EXPECT_EQ(c.lastClickedRow, m.row);
        EXPECT_EQ(c.list->currentRow(), m.row);
    }
}

// A list the Tab key reached has an entry current and none selected: the
// user's selecting that entry is a change, and runs the click once.
TEST(PlatformEvents, SelectingTheCurrentEntryThatNothingSelectsRunsTheClick)
{
    Controls c;
    const struct {
        const char* name;
        int currentRow;
        Qt::Key key;  // Qt::Key_unknown: a mouse click on the current entry
        Qt::KeyboardModifiers modifiers;
        int selectedRow;
    } cases[] = {
        {"Space", 0, Qt::Key_Space, Qt::NoModifier, 0},
        {"Ctrl+Space", 0, Qt::Key_Space, Qt::ControlModifier, 0},
        {"Home on the first", 0, Qt::Key_Home, Qt::NoModifier, 0},
        {"Up on the first", 0, Qt::Key_Up, Qt::NoModifier, 0},
        {"Page Up on the first", 0, Qt::Key_PageUp, Qt::NoModifier, 0},
        {"End on the last", 2, Qt::Key_End, Qt::NoModifier, 2},
        {"Down on the last", 2, Qt::Key_Down, Qt::NoModifier, 2},
        {"a click on it", 1, Qt::Key_unknown, Qt::NoModifier, 1},
        {"Down from the first", 0, Qt::Key_Down, Qt::NoModifier, 1},
        {"End from the first", 0, Qt::Key_End, Qt::NoModifier, 2},
        {"Home from the last", 2, Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const auto& k : cases) {
        c.ResetToUnselected(k.currentRow);
        if (k.key == Qt::Key_unknown)
            QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, CentreOfRow(c.list, k.currentRow));
        else
            QTest::keyClick(c.list, k.key, k.modifiers);
        EXPECT_EQ(c.listClicks, 1) << k.name;
        EXPECT_EQ(c.listClicksOnUnselected, 0) << k.name;
        EXPECT_EQ(c.lastClickedRow, k.selectedRow) << k.name;
        ASSERT_EQ(c.list->selectedItems().size(), 1) << k.name;
        EXPECT_EQ(c.list->row(c.list->selectedItems().front()), k.selectedRow) << k.name;
    }
}

TEST(PlatformEvents, TabOntoAListOnlyMovesTheFocus)
{
    Controls c;
    c.list->clearSelection();
    c.list->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    c.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.dialog));
    c.button->setFocus();
    QTest::keyClick(c.button, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), c.list);
    EXPECT_EQ(c.listClicks, 0);
    EXPECT_TRUE(c.list->selectedItems().isEmpty());
    // Back off it and on again: still nothing selected, nothing run.
    QTest::keyClick(c.list, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(c.listClicks, 0);
    EXPECT_TRUE(c.list->selectedItems().isEmpty());
}

// A list of one selection keeps it: Ctrl on a click or on Space would take it
// away from the entry, and leave the handlers nothing to read.
TEST(PlatformEvents, NeitherCtrlNorAClickBesideTheEntriesTakesTheOneSelectionAway)
{
    Controls c;
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOfRow(c.list, 1));
    ASSERT_EQ(c.list->selectedItems().size(), 1);
    EXPECT_EQ(c.listClicksOnUnselected, 0);
    QTest::keyClick(c.list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(c.list->selectedItems().size(), 1);
    EXPECT_EQ(c.list->currentRow(), 1);
    EXPECT_EQ(c.listClicksOnUnselected, 0);
    const QRect last = c.list->visualItemRect(c.list->item(c.list->count() - 1));
    const QPoint beside(last.center().x(), last.bottom() + 10);
    ASSERT_TRUE(c.list->viewport()->rect().contains(beside));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.dialog));
    c.entry->setFocus();
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, beside);
    QTest::mouseDClick(c.list->viewport(), Qt::LeftButton, {}, beside);
    ASSERT_EQ(c.list->selectedItems().size(), 1);
    EXPECT_EQ(c.list->currentRow(), 1);
    EXPECT_EQ(c.listClicksOnUnselected, 0);
    EXPECT_EQ(QApplication::focusWidget(), c.list) << "the press still gives the list the focus";
}

TEST(PlatformEvents, TheMouseAndTheWheelLeaveALockedEntry)
{
    Controls c;
    QTest::mouseClick(c.lockedList->viewport(), Qt::LeftButton, {}, CentreOfRow(c.lockedList, 2));
    EXPECT_EQ(c.lockedList->currentRow(), 1);
    QTest::mouseClick(c.lockedCombo, Qt::LeftButton);
    EXPECT_FALSE(c.lockedCombo->view()->isVisible()) << "the drop-down of a locked combo stays shut";
    for (QWidget* target : std::initializer_list<QWidget*>{c.lockedCombo, c.lockedList->viewport()}) {
        QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    EXPECT_EQ(c.lockedCombo->currentIndex(), 1);
    EXPECT_EQ(c.lockedClicks, 0);
    // Unlocked again, the user may change it.
    SetControlsLocked(c.lockedCombo, true, QStringLiteral("cbo"));
    QTest::keyClick(c.lockedCombo, Qt::Key_Down);
    EXPECT_EQ(c.lockedCombo->currentIndex(), 2);
    EXPECT_EQ(c.lockedClicks, 1);
}

TEST(PlatformEvents, EscapeRunsTheCloseButtonWhereverTheFocusIs)
{
    Controls c;
    for (QWidget* target : std::initializer_list<QWidget*>{c.entry, c.button, c.list, c.combo, c.plain}) {
        c.Reset();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(c.closeClicks, 1) << target->metaObject()->className();
        EXPECT_EQ(c.buttonClicks + c.plainClicks, 0);
        EXPECT_TRUE(c.dialog.isVisible()) << "only the button's steps close the window";
    }
    // A disabled Close: Escape does nothing, not even Qt's own closing.
    c.Reset();
    c.close->setEnabled(false);
    QTest::keyClick(c.entry, Qt::Key_Escape);
    EXPECT_EQ(c.closeClicks, 0);
    EXPECT_TRUE(c.dialog.isVisible());
}

TEST(PlatformEvents, TheTitleBarsCloseRunsTheCloseButtonAndNothingElse)
{
    Controls c;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.dialog));
    testsupport::CloseByTitleBar(&c.dialog);
    EXPECT_EQ(c.closeClicks, 1);
    EXPECT_TRUE(c.dialog.isVisible()) << "the Close steps here keep the window";
    // Steps that close the window close it.
    QObject::connect(c.close, &QPushButton::clicked, &c.dialog, &QWidget::close);
    testsupport::CloseByTitleBar(&c.dialog);
    EXPECT_EQ(c.closeClicks, 2);
    EXPECT_FALSE(c.dialog.isVisible());
    // Where the state has no Close, the title bar does nothing.
    c.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.dialog));
    c.Reset();
    c.close->hide();
    testsupport::CloseByTitleBar(&c.dialog);
    EXPECT_EQ(c.closeClicks, 0);
    EXPECT_TRUE(c.dialog.isVisible());
    // The code's own closing is its own.
    c.dialog.close();
    EXPECT_EQ(c.closeClicks, 0);
    EXPECT_FALSE(c.dialog.isVisible());
}

// A window whose close box does more than its closer: the title bar runs the
// window's own steps, which may still leave it to the closer; the program's
// own close is not the close box. The title bar's close reaches the window as
// the window system sends it, spontaneous.
TEST(PlatformEvents, CloseBoxStepsTakeTheTitleBarWhereTheWindowSaysSo)
{
    Controls c;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.dialog));
    bool takeIt = true;
    int steps = 0;
    SetCloseBoxSteps(&c.dialog, [&] {
        ++steps;
        // What the steps read as they run: the window still there.
        EXPECT_TRUE(c.dialog.isVisible());
        if (takeIt) c.dialog.close();
        return takeIt;
    });
    testsupport::CloseByTitleBar(&c.dialog);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(c.closeClicks, 0) << "the steps took the close box";
    EXPECT_FALSE(c.dialog.isVisible()) << "the program's own close inside them closes";
    // Steps that leave it to the closer: the closer is clicked as before.
    c.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.dialog));
    c.Reset();
    takeIt = false;
    testsupport::CloseByTitleBar(&c.dialog);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(c.closeClicks, 1);
    EXPECT_TRUE(c.dialog.isVisible());
    // Escape is still the closer alone; the program's close runs no steps.
    QTest::keyClick(c.entry, Qt::Key_Escape);
    EXPECT_EQ(c.closeClicks, 2);
    c.dialog.close();
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(c.dialog.isVisible());

    // A window without closers gets steps all the same.
    QDialog plain;
    int plainSteps = 0;
    SetCloseBoxSteps(&plain, [&] { return ++plainSteps > 0; });
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    testsupport::CloseByTitleBar(&plain);
    EXPECT_EQ(plainSteps, 1);
    EXPECT_TRUE(plain.isVisible()) << "steps that keep the window keep it";
}

// The test helper closes as the window system does: the window receives a
// spontaneous close event, which is what the rules act on.
TEST(PlatformEvents, TheTitleBarsCloseReachesTheWindowAsTheWindowSystemsOwn)
{
    struct Recorder : QWidget {
        int closes = 0;
        bool spontaneous = false;
        void closeEvent(QCloseEvent* event) override
        {
            ++closes;
            spontaneous = event->spontaneous();
            QWidget::closeEvent(event);
        }
    } window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::CloseByTitleBar(&window);
    EXPECT_EQ(window.closes, 1);
    EXPECT_TRUE(window.spontaneous);
    EXPECT_FALSE(window.isVisible());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_EQ(window.closes, 2);
    EXPECT_FALSE(window.spontaneous);
}

TEST(PlatformEvents, AWindowThatIsNoDialogFollowsTheSameRules)
{
    QWidget window;
    auto* entry = new QLineEdit(&window);
    auto* action = new QPushButton(QStringLiteral("Next"), &window);
    auto* close = new QPushButton(QStringLiteral("Close"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{entry, action, close}) layout->addWidget(w);
    int actions = 0, closes = 0;
    QObject::connect(action, &QPushButton::clicked, [&] { ++actions; });
    QObject::connect(close, &QPushButton::clicked, [&] { ++closes; });
    InstallWindowRules(&window, {close});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    action->setFocus();
    QTest::keyClick(action, Qt::Key_Return);
    EXPECT_EQ(actions, 1) << "Enter on the focused button clicks it";
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(actions + closes, 1);
    QTest::keyClick(entry, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    testsupport::CloseByTitleBar(&window);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(window.isVisible());
    // A button made after the showing takes Enter as well.
    auto* late = new QPushButton(QStringLiteral("Later"), &window);
    int lates = 0;
    QObject::connect(late, &QPushButton::clicked, [&] { ++lates; });
    late->show();
    late->setFocus();
    QTest::keyClick(late, Qt::Key_Return);
    QTest::keyClick(late, Qt::Key_Return);
    EXPECT_EQ(lates, 2);
    EXPECT_EQ(actions, 1);
}

TEST(PlatformEvents, AWindowThatNamesNoCloserKeepsItsTitleBarsClose)
{
    QDialog dialog;
    auto* entry = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(entry);
    layout->addWidget(ok);
    int oks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    InstallWindowRules(&dialog, {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(entry, Qt::Key_Escape);
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Escape is no reject of Qt's";
    EXPECT_EQ(oks, 0) << "no auto-default";
    EXPECT_FALSE(ok->autoDefault());
    testsupport::CloseByTitleBar(&dialog);
    EXPECT_FALSE(dialog.isVisible());
}

// A button the window makes default takes Enter from the fields and lists,
// while it is shown and enabled; a focused button keeps its own Enter.
TEST(PlatformEvents, EnterClicksTheDefaultButtonOnlyWhereTheWindowHasOne)
{
    Controls c;
    auto* action = new QPushButton(QStringLiteral("Add"), &c.dialog);
    c.dialog.layout()->addWidget(action);
    int actions = 0;
    QObject::connect(action, &QPushButton::clicked, [&] { ++actions; });
    action->setDefault(true);
    action->show();
    for (QWidget* target : std::initializer_list<QWidget*>{c.entry, c.list, c.combo}) {
        actions = 0;
        c.Reset();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(actions, 1) << target->metaObject()->className();
        EXPECT_EQ(c.plainClicks + c.closeClicks + c.buttonClicks, 0);
    }
    actions = 0;
    c.plain->setFocus();
    QTest::keyClick(c.plain, Qt::Key_Return);
    EXPECT_EQ(c.plainClicks, 1);
    EXPECT_EQ(actions, 0);
    for (const bool hidden : {true, false}) {
        action->setVisible(!hidden);
        action->setEnabled(hidden);
        QTest::keyClick(c.entry, Qt::Key_Return);
        EXPECT_EQ(actions, 0) << (hidden ? "hidden" : "disabled");
    }
}

}  // namespace
