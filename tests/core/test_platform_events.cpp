// The windows' shared event rules: which keys act on which kind of control,
// the mouse on lists, a locked list or combo, and Escape in a dialog.
#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

const QStringList kEntries{QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("charlie")};

// One control of each kind, each counting how often the rule acted on it.
struct Controls {
    QDialog dialog;
    QPushButton* button = new QPushButton(QStringLiteral("Print"), &dialog);
    QListWidget* list = new QListWidget(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QListWidget* lockedList = new QListWidget(&dialog);
    QComboBox* lockedCombo = new QComboBox(&dialog);
    QLineEdit* entry = new QLineEdit(&dialog);
    QPushButton* close = new QPushButton(QStringLiteral("Close"), &dialog);
    int buttonClicks = 0, listClicks = 0, comboClicks = 0, lockedClicks = 0, closeClicks = 0;

    Controls()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{button, list, combo, lockedList, lockedCombo, entry, close})
            layout->addWidget(w);
        for (QPushButton* b : {button, close}) b->setAutoDefault(false);
        for (QListWidget* l : {list, lockedList}) l->addItems(kEntries);
        for (QComboBox* c : {combo, lockedCombo}) c->addItems(kEntries);
        InstallKeyAsClick(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        ConnectSelectionClick(list, [this] { ++listClicks; });
        ConnectSelectionClick(combo, [this] { ++comboClicks; });
        ConnectSelectionClick(lockedList, [this] { ++lockedClicks; });
        ConnectSelectionClick(lockedCombo, [this] { ++lockedClicks; });
        SetControlsLocked(lockedList, false, QStringLiteral("cbo"));
        SetControlsLocked(lockedCombo, false, QStringLiteral("cbo"));
        InstallEscapeAsClose(&dialog, {close});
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
        buttonClicks = listClicks = comboClicks = lockedClicks = closeClicks = 0;
    }
};

enum Kind { Button, List, Combo, LockedList, LockedCombo, DialogEntry, KindCount };
const char* const kKindNames[] = {"button", "list", "combo", "locked list", "locked combo", "dialog"};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool acted[KindCount];  // button, list, combo, locked list, locked combo, dialog
};

// Keys × kinds: true where the rule acts (the button clicks, the list or
// combo runs its click, the dialog runs Close).
const KeyCase kKeyCases[] = {
    {"letter x", Qt::Key_X, Qt::NoModifier, {true, false, false, false, false, false}},
    {"capital X", Qt::Key_X, Qt::ShiftModifier, {true, false, false, false, false, false}},
    {"letter c", Qt::Key_C, Qt::NoModifier, {true, true, true, false, false, false}},
    {"digit 7", Qt::Key_7, Qt::NoModifier, {true, false, false, false, false, false}},
    {"Return", Qt::Key_Return, Qt::NoModifier, {true, false, false, false, false, false}},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier, {true, false, false, false, false, false}},
    {"Space", Qt::Key_Space, Qt::NoModifier, {true, false, false, false, false, false}},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, {false, false, false, false, false, false}},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {false, false, false, false, false, false}},
    {"Alt+Tab", Qt::Key_Tab, Qt::AltModifier, {false, false, false, false, false, false}},
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, {false, false, false, false, false, false}},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, {false, false, false, false, false, false}},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, {false, false, false, false, false, false}},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, {false, false, false, false, false, false}},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, {false, false, false, false, false, true}},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, {false, false, false, false, false, false}},
    {"Down", Qt::Key_Down, Qt::NoModifier, {false, true, true, false, false, false}},
    {"Up", Qt::Key_Up, Qt::NoModifier, {false, true, true, false, false, false}},
    {"Home", Qt::Key_Home, Qt::NoModifier, {false, true, true, false, false, false}},
    {"End", Qt::Key_End, Qt::NoModifier, {false, true, true, false, false, false}},
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier, {false, true, false, false, false, false}},  // the combo drops down
};

TEST(PlatformEvents, KeysActOnlyWhereThePlatformActs)
{
    for (const KeyCase& k : kKeyCases) {
        // Fresh controls for each key: a list's typed search goes on from the last letter.
        Controls c;
        QWidget* const targets[KindCount] = {c.button, c.list, c.combo, c.lockedList, c.lockedCombo, c.entry};
        for (int kind = 0; kind < KindCount; ++kind) {
            c.Reset();
            if (k.modifiers == Qt::ControlModifier && k.key >= Qt::Key_A && k.key <= Qt::Key_Z)
                // As the window system sends it: Ctrl+letter types its control character.
                QTest::sendKeyEvent(QTest::Click, targets[kind], k.key, QString(QChar(k.key - Qt::Key_A + 1)),
                                    k.modifiers);
            else
                QTest::keyClick(targets[kind], k.key, k.modifiers);
            const int counts[KindCount] = {c.buttonClicks, c.listClicks, c.comboClicks, c.lockedClicks,
                                           c.lockedClicks, c.closeClicks};
            EXPECT_EQ(counts[kind] > 0, k.acted[kind]) << k.name << " on the " << kKindNames[kind];
            EXPECT_LE(counts[kind], 1) << k.name << " on the " << kKindNames[kind] << ": once per change";
        }
        // The locked ones kept their entry whatever the key.
        EXPECT_EQ(c.lockedList->currentRow(), 1) << k.name;
        EXPECT_EQ(c.lockedCombo->currentIndex(), 1) << k.name;
    }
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

TEST(PlatformEvents, AMouseClickOnAnEntryRunsTheClickOnce)
{
    Controls c;
    const struct { int row; int clicks; } cases[] = {{0, 1}, {1, 1}, {2, 1}};  // row 1 is current already
    for (const auto& m : cases) {
        c.Reset();
        QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, CentreOfRow(c.list, m.row));
        EXPECT_EQ(c.listClicks, m.clicks) << m.row;
        EXPECT_EQ(c.list->currentRow(), m.row);
    }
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
    for (QWidget* target : std::initializer_list<QWidget*>{c.entry, c.button, c.list, c.combo}) {
        c.Reset();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(c.closeClicks, 1) << target->metaObject()->className();
        EXPECT_EQ(c.buttonClicks, 0);
    }
    // A disabled Close: Escape does nothing, not even Qt's own closing.
    c.Reset();
    c.close->setEnabled(false);
    QTest::keyClick(c.entry, Qt::Key_Escape);
    EXPECT_EQ(c.closeClicks, 0);
    EXPECT_TRUE(c.dialog.isVisible());
}

}  // namespace
