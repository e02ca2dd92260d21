// Masked-edit checks and the control helpers of the windows.
#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One validator case: the text passed in, the expected verdict, and the text the validator leaves
// after it may rewrite it in place.
struct MaskCase {
    QString text;
    bool valid;
    QString after;  // the text after the check
};

TEST(MaskedEdit, Date)
{
    // A blank mask is valid, but an empty text is not. Eight digits without slashes are rewritten
    // as "03/15/2005". A two-digit year, a month above 12, February 30 and letters fail. February
    // 29 passes in the leap year 2004.
    const MaskCase cases[] = {
        {"  /  /    ", true, "  /  /    "},
        {"03/15/2005", true, "03/15/2005"},
        {"13/45/2005", false, "13/45/2005"},
        {"03152005  ", true, "03/15/2005"},
        {"03/15/20", false, "03/15/20"},
        {"02/30/2005", false, "02/30/2005"},
        {"02/29/2004", true, "02/29/2004"},
        {"", false, ""},
        {"ab/cd/efgh", false, "ab/cd/efgh"},
    };
    for (const MaskCase& c : cases) {
        // The validator takes the text by reference, so each case works on a copy and compares
        // what is left.
        QString text = c.text;
        EXPECT_EQ(ValidateMaskedDate(text), c.valid) << c.text.toStdString();
        EXPECT_EQ(text, c.after) << c.text.toStdString();
    }
}

TEST(MaskedEdit, Phone)
{
    // Placeholders in the area code become zeros when the rest of the number is whole, and blanks
    // become underscores when the last group is still empty. An empty text passes. Plain dashes, a
    // letter in a digit group, or an empty middle group fail.
    const MaskCase cases[] = {
        {"(___) 555-1212", true, "(000) 555-1212"},
        {"(555) 555-1212", true, "(555) 555-1212"},
        {"", true, ""},
        {"555-555-1212", false, "555-555-1212"},
        {"(   ) 555-1212", true, "(   ) 555-1212"},  // blanks around a number still read as one
        {"(   ) 555-____", true, "(___) 555-____"},
        {"(5a5) 555-1212", false, "(5a5) 555-1212"},
        {"(555) ___-____", false, "(555) ___-____"},
        {"x555) 555-1212", true, "x555) 555-1212"},  // only the digit groups are read
        {"x55a) 555-1212", false, "x55a) 555-1212"},
    };
    for (const MaskCase& c : cases) {
        QString text = c.text;
        EXPECT_EQ(ValidateMaskedPhone(text), c.valid) << c.text.toStdString();
        EXPECT_EQ(text, c.after) << c.text.toStdString();
    }
}

TEST(MaskedEdit, Number324AndZip)
{
    struct Case { QString text; bool valid; };
    // Digits in groups of 3, 2 and 4: an all-blank mask passes, a part-filled or short text fails,
    // and a letter fails.
    const Case numbers[] = {
        {"   -  -    ", true}, {"123-45-6789", true}, {"123-45-67  ", false},
        {"123-45-678", false}, {"12a-45-6789", false},
    };
    for (const Case& c : numbers) EXPECT_EQ(ValidateMaskedNumber324(c.text), c.valid) << c.text.toStdString();
    // Five digits with an empty or full four-digit extension pass, as does an all-blank mask. A
    // part extension, a short text, a letter or a part first group fails.
    const Case zips[] = {
        {"     -    ", true}, {"12345-    ", true}, {"12345-67  ", false}, {"1234A-    ", false},
        {"12345-6789", true}, {"1234-", false}, {"123  -    ", false},
    };
    for (const Case& c : zips) EXPECT_EQ(ValidateMaskedZip(c.text), c.valid) << c.text.toStdString();
}

TEST(ControlsLocked, ByPrefix)
{
    // The window owns the four controls and deletes them when it goes out of scope.
    QWidget window;
    auto* txt = new QLineEdit("x", &window);
    auto* cbo = new QComboBox(&window);
    auto* cmd = new QPushButton("Go", &window);
    auto* chk = new QCheckBox("On", &window);

    // false locks and true unlocks. A locked text box is read-only, leaves the tab order and takes
    // the locked colour; unlocking restores all three.
    SetControlsLocked(txt, false, "txt");
    EXPECT_TRUE(IsControlLocked(txt));
    EXPECT_FALSE(ControlTabStop(txt));
    EXPECT_EQ(ControlBackColor(txt), kLockedBackColor);
    SetControlsLocked(txt, true, "txt");
    EXPECT_FALSE(IsControlLocked(txt));
    EXPECT_TRUE(ControlTabStop(txt));
    EXPECT_EQ(ControlBackColor(txt), kEditableBackColor);

    SetControlsLocked(cbo, false, "cbo");
    EXPECT_TRUE(IsControlLocked(cbo));
    EXPECT_EQ(ControlBackColor(cbo), kLockedBackColor);
    // A combo box answers to "cmb" as well as "cbo".
    SetControlsLocked(cbo, true, "cmb");
    EXPECT_FALSE(IsControlLocked(cbo));
    EXPECT_EQ(ControlBackColor(cbo), kEditableBackColor);

    // A locked button is disabled and leaves the tab order; "opt" unlocks it as well as "cmd".
    SetControlsLocked(cmd, false, "cmd");
    EXPECT_FALSE(cmd->isEnabled());
    EXPECT_FALSE(ControlTabStop(cmd));
    SetControlsLocked(cmd, true, "opt");
    EXPECT_TRUE(cmd->isEnabled());
    EXPECT_TRUE(ControlTabStop(cmd));

    SetControlsLocked(chk, true, "chk");
    EXPECT_TRUE(chk->isEnabled());
    EXPECT_EQ(ControlBackColor(chk), kLockedBackColor);

    // Prefixes must match exactly; anything else changes nothing.
    for (const char* prefix : {"lbl", "TXT", "tx", ""}) {
        // The box was last unlocked, so any lock here would show; an unmatched, upper-case,
        // partial or empty prefix leaves it editable.
        SetControlsLocked(txt, false, prefix);
        EXPECT_FALSE(IsControlLocked(txt)) << prefix;
        EXPECT_EQ(ControlBackColor(txt), kEditableBackColor) << prefix;
    }
}

// With an input mask the selection covers the whole shown text, slashes included; passing false
// selects nothing.
TEST(SelectText, MaskedBoxSelectsAllOnFocus)
{
    QLineEdit masked;
    masked.setInputMask("99/99/9999;_");
    masked.setText("03152005");
    SelectTextOnFocus(&masked, true);
    EXPECT_EQ(masked.selectedText(), masked.text());
    masked.deselect();
    SelectTextOnFocus(&masked, false);
    EXPECT_TRUE(masked.selectedText().isEmpty());
}

// The second argument decides the colour. With true a text box keeps its colour. With false it
// takes the editable colour, or the locked colour when read-only. A disabled box takes the locked
// colour either way.
TEST(SelectText, BackgroundByState)
{
    QLineEdit box("text");
    SetControlBackColor(&box, Qt::red);
    SelectTextOnFocus(&box, true);
    EXPECT_EQ(ControlBackColor(&box), QColor(Qt::red));  // a text box keeps its colour on focus
    SelectTextOnFocus(&box, false);
    EXPECT_EQ(ControlBackColor(&box), kEditableBackColor);
    box.setReadOnly(true);
    SelectTextOnFocus(&box, false);
    EXPECT_EQ(ControlBackColor(&box), kLockedBackColor);
    box.setReadOnly(false);
    box.setEnabled(false);
    SelectTextOnFocus(&box, true);
    EXPECT_EQ(ControlBackColor(&box), kLockedBackColor);

    QComboBox combo;
    combo.addItem("A");
    SetControlBackColor(&combo, Qt::red);
    // Unlike a text box, a combo box is reset to the editable colour even with true.
    SelectTextOnFocus(&combo, true);
    EXPECT_EQ(ControlBackColor(&combo), kEditableBackColor);

    QLineEdit empty;
    SetControlBackColor(&empty, Qt::red);
    SelectTextOnFocus(&empty, false);
    // An empty line edit is left with its red colour.
    EXPECT_EQ(ControlBackColor(&empty), QColor(Qt::red));  // empty text: untouched
}

// Left and width scale by the first ratio, top and height by the second: (100, 50, 200, 20) at 2
// and 1.5 becomes (200, 75, 400, 30).
TEST(ResizeControls, RatiosAndParkedControls)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setGeometry(100, 50, 200, 20);
    auto* combo = new QComboBox(&window);
    combo->setGeometry(10, 10, 100, 24);
    auto* parked = new QLabel(&window);
    parked->setGeometry(kParkedLeft, 30, 40, 10);

    // Ratios of 1 leave every geometry exactly as it was.
    ResizeControlsOn(&window, 1.0, 1.0);
    EXPECT_EQ(box->geometry(), QRect(100, 50, 200, 20));
    EXPECT_EQ(combo->geometry(), QRect(10, 10, 100, 24));
    EXPECT_EQ(parked->x(), kParkedLeft);

    ResizeControlsOn(&window, 2.0, 1.5);
    EXPECT_EQ(box->geometry(), QRect(200, 75, 400, 30));
    // The combo's left, top and width scale, but its height stays 24.
    EXPECT_EQ(combo->geometry(), QRect(20, 15, 200, 24));  // combo boxes keep their height
    // A control parked at kParkedLeft keeps that left edge, while its top still scales from 30 to
    // 45.
    EXPECT_EQ(parked->x(), kParkedLeft);
    EXPECT_EQ(parked->y(), 45);
}

TEST(ResizeControls, ControlsInsideFramesScaleToo)
{
    QWidget window;
    auto* frame = new QGroupBox("Frame1", &window);
    frame->setGeometry(10, 20, 200, 100);
    auto* inFrame = new QLineEdit(frame);
    inFrame->setGeometry(5, 30, 80, 20);
    auto* panel = new QFrame(&window);
    panel->setGeometry(0, 150, 100, 50);
    auto* inPanel = new QLabel("x", panel);
    inPanel->setGeometry(10, 10, 40, 10);
    auto* list = new QListWidget(&window);
    list->setGeometry(0, 220, 100, 100);

    // Children keep positions relative to their frame or panel and scale the same way: the line
    // edit at (5, 30, 80, 20) inside the group box becomes (10, 15, 160, 10), and the list at top
    // 220 moves to 110.
    ResizeControlsOn(&window, 2.0, 0.5);
    EXPECT_EQ(frame->geometry(), QRect(20, 10, 400, 50));
    EXPECT_EQ(inFrame->geometry(), QRect(10, 15, 160, 10));
    EXPECT_EQ(panel->geometry(), QRect(0, 75, 200, 25));
    EXPECT_EQ(inPanel->geometry(), QRect(20, 5, 80, 5));
    EXPECT_EQ(list->geometry(), QRect(0, 110, 200, 50));
}

// The window is centred by its outer frame size on its own screen, with halves taken by integer
// division; a maximised window is left where it was.
TEST(CenterFormTest, CentresNormalWindowsOnly)
{
    QWidget window;
    window.resize(200, 100);
    CenterForm(&window);
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.x(), screen.x() + (screen.width() - window.frameGeometry().width()) / 2);
    EXPECT_EQ(window.y(), screen.y() + (screen.height() - window.frameGeometry().height()) / 2);

    QWidget maximised;
    maximised.move(3, 4);
    maximised.setWindowState(Qt::WindowMaximized);
    const QPoint before = maximised.pos();
    CenterForm(&maximised);
    EXPECT_EQ(maximised.pos(), before);
}

}  // namespace

// With InstallKeyAsClick a letter and Return click the button as well as Space, while Tab, Backtab
// and Shift alone leave it untouched.
TEST(FormHelpers, AKeyOnAFocusedButtonClicksItButTabMovesOn)
{
    QPushButton button(QStringLiteral("Remove"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    InstallKeyAsClick(&button);
    const struct { Qt::Key key; int clicks; } cases[] = {
        {Qt::Key_X, 1}, {Qt::Key_Return, 1}, {Qt::Key_Space, 1}, {Qt::Key_Tab, 0}, {Qt::Key_Backtab, 0},
        {Qt::Key_Shift, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        // keyClick sends a press and a release, and each case counts its clicks from zero.
        QTest::keyClick(&button, c.key);
        EXPECT_EQ(clicks, c.clicks) << c.key;
    }
}

TEST(FormHelpers, AlphanumericKeys)
{
    // Newline counts as an alphanumeric key, but carriage return does not.
    for (const char c : {'a', 'Z', '0', '9', ' ', '\b', '\t', '\n'}) EXPECT_TRUE(IsAlphanumericKey(QChar(c))) << int(c);
    for (const char c : {'.', '_', '-', '\r', '~'}) EXPECT_FALSE(IsAlphanumericKey(QChar(c))) << int(c);
}

// The rule changes the application's palettes for field classes, so the palettes are saved first
// and put back at the end.
TEST(FormHelpers, ReadOnlyFieldsKeepTheNormalTextColour)
{
    const char* const fields[] = {"QLineEdit", "QComboBox", "QAbstractSpinBox", "QTextEdit", "QPlainTextEdit"};
    std::vector<QPalette> before;
    for (const char* field : fields) before.push_back(QApplication::palette(field));
    const QPalette buttons = QApplication::palette("QPushButton");
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Text);
    // Disabled text must start grey, or the checks below would pass without the rule.
    ASSERT_NE(before[0].color(QPalette::Disabled, QPalette::Text), normal);  // grey without the rule
    UseNormalTextOnReadOnlyFields();
    // The unit's serial (disabled, on the locked grey), a locked PinPoint
    // field (read-only) and the unit's driver (a disabled editable combo).
    QLineEdit serial(QStringLiteral("KT100"));
    serial.setEnabled(false);
    SetControlBackColor(&serial, kLockedBackColor);
    QLineEdit locked(QStringLiteral("Depot"));
    SetControlLocked(&locked, true);
    QComboBox driver;
    driver.setEditable(true);
    driver.setEnabled(false);
    // The combo's own line edit is checked too, since the text of an editable combo is drawn
    // there.
    for (QWidget* field : {static_cast<QWidget*>(&serial), static_cast<QWidget*>(&locked), static_cast<QWidget*>(&driver),
                           static_cast<QWidget*>(driver.lineEdit())}) {
        // Polishing applies the per-class palette to the widget before its colours are read.
        field->ensurePolished();
        // A disabled field draws its text with the Disabled colours and an enabled one with the
        // Active colours, so the check reads the group the field shows.
        const QPalette::ColorGroup shown = field->isEnabled() ? QPalette::Active : QPalette::Disabled;
        EXPECT_EQ(field->palette().color(shown, QPalette::Text), normal) << field->metaObject()->className();
    }
    // The locked grey set on the disabled serial stays in its Disabled base colour.
    EXPECT_EQ(serial.palette().color(QPalette::Disabled, QPalette::Base), kLockedBackColor);
    // Buttons keep their disabled grey.
    QPushButton button(QStringLiteral("Get"));
    button.ensurePolished();
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText),
              buttons.color(QPalette::Disabled, QPalette::ButtonText));
    // Per-class palettes stay in force for the rest of the process, so each saved one is put back.
    for (std::size_t i = 0; i < before.size(); ++i) QApplication::setPalette(before[i], fields[i]);
}
