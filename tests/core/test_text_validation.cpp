// Character classes of entry fields and the control checks built on them.
#include "core/MessageBox.h"
#include "core/TextValidation.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One row of the table below: the arguments that change between calls, the return value expected,
// the text the variable must hold afterwards, and the one prompt expected.
struct Case {
    long kind;
    QString text;
    // These are characters accepted on top of the class. With "." the kind 3 row "Main St."
    // passes; without it the same text is refused.
    QString extra;
    // When true, refused characters are dropped and the call succeeds: kind 2 turns "12a4" into
    // "124", and "aaa" into an empty string.
    bool remove;
    // When true, leading and trailing blanks are cut before the check and the cut text is kept, so
    // "  Unit 7  " becomes "Unit 7".
    bool trim;
    bool expected;
    QString after;
    QString message;  // "" when no box is expected
};

// Every row names the field "Street" and passes an empty class word and hint with showing on. A
// refused row must therefore raise exactly one critical box titled "Street Error" with the default
// wording.
TEST(IsStringLegalTest, EveryClass)
{
    const QString punctuation = "`~!@#$%^&*()_+|-=\\{}[]:;'\"<>,.?/";
    const Case cases[] = {
        {3, "Main St.", "", false, false, false, "Main St.",
         "Street <Main St.> contains non-alphanumeric character(s). Please correct it."},
        {3, "Main St.", "", true, false, true, "Main St", ""},
        {3, "Main St.", ".", false, false, true, "Main St.", ""},
        {1, "Abc", "", false, false, true, "Abc", ""},
        {1, "Ab1", "", false, false, false, "Ab1", "Street <Ab1> contains non-alpha character(s). Please correct it."},
        {1, "A b", "", false, false, false, "A b", "Street <A b> contains non-alpha character(s). Please correct it."},
        {2, "12a4", "", true, false, true, "124", ""},
        {2, "aaa", "", true, false, true, "", ""},
        {2, "12 4", "", false, false, false, "12 4",
         "Street <12 4> contains non-numeric character(s). Please correct it."},
        {4, "ID_1 x", "", false, false, true, "ID_1 x", ""},
        {4, "ID-1", "", false, false, false, "ID-1", "Street <ID-1> contains illegal character(s). Please correct it."},
        {4, "  Unit 7  ", "", false, true, true, "Unit 7", ""},
        {5, "A-1.b c", "", false, false, true, "A-1.b c", ""},
        {5, "A_1", "", false, false, false, "A_1", "Street <A_1> contains illegal character(s). Please correct it."},
        {6, "a " + punctuation, "", false, false, true, "a " + punctuation, ""},
        {6, "caf\u00e9", "", false, false, false, "caf\u00e9",
         "Street <caf\u00e9> contains illegal character(s). Please correct it."},
        {7, "12345-6789", "", false, false, true, "12345-6789", ""},
        {7, "1234A-    ", "", false, false, false, "1234A-    ",
         "Street <1234A-    > contains illegal character(s). Please correct it."},
        {8, "03/15/2005", "", false, false, true, "03/15/2005", ""},
        {8, "03152005  ", "", false, false, false, "03152005  ",  // the check's rewrite is not kept; blanks refused
         "Street <03152005  > contains illegal character(s). Please correct it."},
        {8, "02/30/2005", "", false, false, false, "02/30/2005",
         "Street <02/30/2005> contains illegal character(s). Please correct it."},
        {9, "10:30 pm", "", false, false, true, "10:30 pm", ""},
        {9, "10.30", "", false, false, false, "10.30", "Street <10.30> contains illegal character(s). Please correct it."},
        {10, "123-45-6789", "", false, false, true, "123-45-6789", ""},
        {10, "123-45-67  ", "", false, false, false, "123-45-67  ",
         "Street <123-45-67  > contains illegal character(s). Please correct it."},
        {11, "(555) 555-1212", "", false, false, true, "(555) 555-1212", ""},
        {11, "(___) 555-1212", "", false, false, true, "(___) 555-1212", ""},  // the rewrite is not kept
        {0, "<anything> \u00e9", "", false, false, true, "<anything> \u00e9", ""},
        {12, "<anything>", "", false, false, true, "<anything>", ""},
    };
    for (const Case& c : cases) {
        // A recorder per row, so boxes.shown holds only the boxes raised by this row's call.
        MsgBoxRecorder boxes;
        // A copy, because the call takes the text by reference and may rewrite it when removing or
        // trimming.
        QString text = c.text;
        // Arguments in order: text, field name, extra characters, class, trim, class word, show,
        // hint, remove. The later tests use the same order.
        EXPECT_EQ(IsStringLegal(text, "Street", c.extra, c.kind, c.trim, "", true, "", c.remove), c.expected)
            << c.kind << " " << c.text.toStdString();
        EXPECT_EQ(text, c.after) << c.kind << " " << c.text.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty()) << c.kind << " " << c.text.toStdString();
        } else {
            // ASSERT rather than EXPECT, so shown[0] is never read when no box was recorded.
            ASSERT_EQ(boxes.shown.size(), 1u) << c.kind << " " << c.text.toStdString();
            EXPECT_EQ(boxes.shown[0].prompt, c.message);
            EXPECT_EQ(boxes.shown[0].title, "Street Error");
            EXPECT_EQ(boxes.shown[0].style, vbCritical);
        }
    }
}

// A non-empty class word replaces the default word in the prompt, and a non-empty hint replaces
// "Please correct it.". With showing off, the same refusal returns false and adds no box.
TEST(IsStringLegalTest, ClassWordHintAndSilence)
{
    MsgBoxRecorder boxes;
    QString text = "a.b";
    EXPECT_FALSE(IsStringLegal(text, "Name", "", 3, false, "odd", true, "Try again.", false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Name <a.b> contains odd character(s). Try again.");
    EXPECT_FALSE(IsStringLegal(text, "Name", "", 3, false, "", false, "", false));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// IsCtrlTextLegal takes the control followed by the IsStringLegal arguments, and writes the
// trimmed text back into a line edit.
TEST(ControlText, IsCtrlTextLegalWritesBack)
{
    MsgBoxRecorder boxes;
    QLineEdit box("  Unit 7  ");
    EXPECT_TRUE(IsCtrlTextLegal(&box, "Unit", "", 4, true, "", true, "", false));
    EXPECT_EQ(box.text(), "Unit 7");
    box.setText(" Unit-7 ");
    EXPECT_FALSE(IsCtrlTextLegal(&box, "Unit", "", 4, true, "", true, "", false));
    EXPECT_EQ(box.text(), "Unit-7");  // trimmed even when refused
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A plain widget gives no text to check, so the prompt quotes it as "<>" and kind 4 refuses
    // it.
    QWidget plain;
    EXPECT_FALSE(IsCtrlTextLegal(&plain, "Unit", "", 4, true, "", false, "", false));
    ASSERT_EQ(boxes.shown.size(), 2u);  // shown whatever the show argument says
    EXPECT_EQ(boxes.shown[1].prompt, "Unit <> contains illegal character(s). Please correct it.");
}

// CorrectCtrlText stores accepted text in the control's "Tag" property. On a refusal it puts that
// stored text back, returning the box to its last accepted value.
TEST(ControlText, CorrectCtrlTextRestoresTheLastAcceptedText)
{
    MsgBoxRecorder boxes;
    QLineEdit box("Main St");
    EXPECT_TRUE(CorrectCtrlText(&box, "Street", "", 3, "", true, false, "", false));
    EXPECT_EQ(box.property("Tag").toString(), "Main St");
    box.setText("Main St.");
    EXPECT_FALSE(CorrectCtrlText(&box, "Street", "", 3, "", true, false, "", false));
    EXPECT_EQ(box.text(), "Main St");
    EXPECT_EQ(boxes.shown.size(), 1u);

    box.setText("Main St.");
    // With the last argument true the dot is removed instead of refused, so the call succeeds
    // without a box.
    EXPECT_TRUE(CorrectCtrlText(&box, "Street", "", 3, "", true, false, "", true));
    EXPECT_EQ(box.text(), "Main St");

    // With the seventh argument true, a disabled or hidden line edit makes the call return false
    // and leaves its text alone, while a read-only one is accepted as it stands. None of the three
    // raises a box.
    QWidget window;
    auto* disabled = new QLineEdit("a.b", &window);
    disabled->setEnabled(false);
    EXPECT_FALSE(CorrectCtrlText(disabled, "Street", "", 3, "", true, true, "", false));
    EXPECT_EQ(disabled->text(), "a.b");
    auto* hidden = new QLineEdit("a.b", &window);
    hidden->hide();
    EXPECT_FALSE(CorrectCtrlText(hidden, "Street", "", 3, "", true, true, "", false));

    auto* locked = new QLineEdit("a.b", &window);
    locked->setReadOnly(true);
    EXPECT_TRUE(CorrectCtrlText(locked, "Street", "", 3, "", true, true, "", false));
    EXPECT_EQ(locked->text(), "a.b");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Names such as "Address1" and "City" give 6, "ZipCode" 7, a lower-case "phone" 11, "SSNumber" and
// "SocialNo" 10, "IDCode" and "UiName" 4. "Name", "a" and the empty name fall back to 3.
TEST(FieldType, ByNamePrefix)
{
    struct F { QString name; int kind; };
    const F cases[] = {
        {"Address1", 6}, {"ZipCode", 7}, {"phone", 11}, {"SSNumber", 10}, {"SocialNo", 10}, {"Name", 3},
        {"", 3}, {"IDCode", 4}, {"UiName", 4}, {"City", 6}, {"a", 3},
    };
    for (const F& c : cases) EXPECT_EQ(GetFieldType(c.name), c.kind) << c.name.toStdString();
}

}  // namespace
