// Editing shortcuts in key-filtered entry boxes, and a pasted text checked
// whole: by the paste keys, the box's menu and a drop.
#include "core/EditingKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// The key texts as the window system delivers them: Ctrl+letter carries its
// control character.
QKeyEvent Press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Builds a bare key press whose text is exactly the one given, so each case can supply the
    // control character a window system would send, or no text at all.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

TEST(EditingKeys, ShortcutsAreNotTypedCharacters)
{
    // The code column is the character the key text carries: Ctrl+letter gives the letter's
    // control code (Ctrl+A is 1, Ctrl+V is 22), and 0 means no text. Only Ctrl+A, C, V, X, Z and
    // Shift+Insert count as shortcuts; Ctrl+B, a plain letter, Shift+V and Return are typed keys.
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; int code; bool shortcut; } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 1, true},     {Qt::Key_C, Qt::ControlModifier, 3, true},
        {Qt::Key_V, Qt::ControlModifier, 22, true},    {Qt::Key_X, Qt::ControlModifier, 24, true},
        {Qt::Key_Z, Qt::ControlModifier, 26, true},    {Qt::Key_Insert, Qt::ShiftModifier, 0, true},
        {Qt::Key_B, Qt::ControlModifier, 2, false},    {Qt::Key_A, Qt::NoModifier, 'a', false},
        {Qt::Key_V, Qt::ShiftModifier, 'V', false},    {Qt::Key_Return, Qt::NoModifier, 13, false},
    };
    for (const auto& c : cases) {
        // A code of 0 becomes an empty text rather than a NUL character, as Shift+Insert arrives
        // with no text.
        const QKeyEvent key = Press(c.key, c.modifiers, c.code ? QString(QChar(c.code)) : QString());
        EXPECT_EQ(IsEditingShortcut(key), c.shortcut) << c.key << " " << c.modifiers.toInt();
    }
}

// The boxes' key rules read a key's character by the key: Tab, Shift+Tab,
// Escape, Delete and a character with Alt type nothing whatever their key
// texts say (AltGr, Ctrl+Alt on some keyboards, types), Enter types a
// carriage return.
TEST(EditingKeys, TypedCharacterByTheKey)
{
    // A code of 0 means the key types nothing. Both Backtab texts give 0, so the key decides, not
    // the text. Keypad Enter with no text still gives 13. Ctrl+A, a shortcut above, gives 0 while
    // Ctrl+B keeps its code 2. Ctrl+Alt+Q with "@" gives '@', but Alt+. gives 0.
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; const char* text; int code; } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, "\t", 0},         {Qt::Key_Backtab, Qt::ShiftModifier, "\v", 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, "\t", 0},  {Qt::Key_Escape, Qt::NoModifier, "\x1b", 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},    {Qt::Key_X, Qt::AltModifier, "x", 0},
        {Qt::Key_A, Qt::ControlModifier, "\x01", 0},    {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Enter, Qt::KeypadModifier, "", 13},     {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_B, Qt::ControlModifier, "\x02", 2},    {Qt::Key_A, Qt::NoModifier, "a", 'a'},
        {Qt::Key_Period, Qt::NoModifier, ".", '.'},      {Qt::Key_Shift, Qt::ShiftModifier, "", 0},
        {Qt::Key_Period, Qt::AltModifier, ".", 0},       {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@", '@'},
    };
    for (const auto& c : cases) {
        // Latin-1 maps each escape byte to the same code point, so "\x1b" arrives as character 27.
        const QKeyEvent key = Press(c.key, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(TypedCharacterCode(key), c.code) << c.key << " " << c.modifiers.toInt();
    }
}

TEST(EditingKeys, TextRules)
{
    // Alphanumeric allows ASCII letters, digits and the space ("Van 7" passes), but not '_', a
    // tab, a newline or an accented letter. The empty text passes all three rules.
    const struct { QString text; bool alphanumeric, digits, time; } cases[] = {
        {"Van 7", true, false, false}, {"Van_7", false, false, false}, {"0815", true, true, true},
        {"08:15", false, false, true}, {"", true, true, true},         {"a\tb", false, false, false},
        {"Café", false, false, false}, {"12\n", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAlphanumericText(c.text), c.alphanumeric) << c.text.toStdString();
        EXPECT_EQ(IsDigitText(c.text), c.digits) << c.text.toStdString();
        // The second argument lists characters allowed besides digits: ':' lets "08:15" through,
        // while "12\n" still fails on the newline.
        EXPECT_EQ(IsDigitText(c.text, QStringLiteral(":")), c.time) << c.text.toStdString();
    }
}

// A line edit guarded so a pasted or dropped text is taken only if it is all digits; each refusal
// is counted through the callback.
class PastedTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Restart runs before the guard is installed, so it sets up the first text without going
        // through the check.
        Restart();
        GuardPastedText(&box, [](const QString& text) { return IsDigitText(text); }, [this] { ++refusals; });
    }
    void Restart()
    {
        box.setText(QStringLiteral("12"));
        // With the whole text selected, an accepted paste replaces it: "345" leaves "345", not
        // "12345".
        box.selectAll();
        refusals = 0;
    }
    // sendEvent delivers at once, through any event filter the guard installed, so the box's text
    // can be checked on the next line.
    void Send(QEvent& event) { QApplication::sendEvent(&box, &event); }
    QLineEdit box;
    int refusals = 0;
};

TEST_F(PastedTextTest, PasteKeysTakeAWholeTextOrNothing)
{
    // A refused clip leaves the selected "12" in place and counts one refusal; "7 " is refused for
    // its trailing space alone.
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; QString clip, after; int refusals; } cases[] = {
        {Qt::Key_V, Qt::ControlModifier, "345", "345", 0},
        {Qt::Key_V, Qt::ControlModifier, "3a5", "12", 1},
        {Qt::Key_Insert, Qt::ShiftModifier, "7", "7", 0},
        {Qt::Key_Insert, Qt::ShiftModifier, "7 ", "12", 1},
    };
    for (const auto& c : cases) {
        // Each case starts again from "12", all selected, with no refusals carried over.
        Restart();
        QApplication::clipboard()->setText(c.clip);
        // Ctrl+V carries its control character 22 as a real press would; Shift+Insert carries
        // none.
        QKeyEvent key = Press(c.key, c.modifiers, c.key == Qt::Key_V ? QString(QChar(22)) : QString());
        Send(key);
        EXPECT_EQ(box.text(), c.after) << c.clip.toStdString();
        EXPECT_EQ(refusals, c.refusals) << c.clip.toStdString();
    }
}

TEST_F(PastedTextTest, TheMenusPasteAndADropAreCheckedToo)
{
    QApplication::clipboard()->setText(QStringLiteral("9x"));
    // The box is shown before its menu is asked for, and its point (2, 2) is mapped to screen
    // coordinates for the event.
    box.show();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
    Send(menuEvent);
    // Sending the context-menu event opens the box's standard menu; the test takes it from the
    // application's active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Matching by the start of the label allows for a shortcut text after the menu label.
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste"))) paste = action;
    ASSERT_NE(paste, nullptr);
    // "9x" fails the digit check, so the text stays "12" and one refusal is counted; "90" then
    // replaces the still-selected text.
    paste->trigger();
    EXPECT_EQ(box.text(), QStringLiteral("12"));
    EXPECT_EQ(refusals, 1);
    QApplication::clipboard()->setText(QStringLiteral("90"));
    paste->trigger();
    EXPECT_EQ(box.text(), QStringLiteral("90"));
    // The popup is closed before the drag events are sent to the box.
    menu->close();

    QMimeData letters;
    letters.setText(QStringLiteral("ab"));
    // The drag is entered before the drop is sent, as a real drag would be.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &letters, Qt::LeftButton, Qt::NoModifier);
    Send(enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &letters, Qt::LeftButton, Qt::NoModifier);
    Send(drop);
    EXPECT_EQ(box.text(), QStringLiteral("90"));
    // The refusal count carries over from the menu paste, so the refused "ab" drop makes it 2 and
    // leaves "90".
    EXPECT_EQ(refusals, 2);
}

}  // namespace
