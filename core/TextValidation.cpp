/*
 * Checks entry-field texts against a character class chosen by a numeric kind, optionally trimming
 * or stripping what the class does not allow, and reports a refused text in a critical message
 * box. IsStringLegal does the checking on a plain string; IsCtrlTextLegal and CorrectCtrlText read
 * a control's text, run it through IsStringLegal and write the result back. CorrectCtrlText also
 * keeps the control's last accepted text in its "Tag" property, so a refused entry can be put back
 * to it. GetFieldType picks a kind from a field name's first two letters.
 */
#include "core/TextValidation.h"

#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
const QString kDigits = QStringLiteral("0123456789");
// Backquote through slash, in the order the field rules list them.
const QString kPunctuation = QStringLiteral("`~!@#$%^&*()_+|-=\\{}[]:;'\"<>,.?/");
// Used whenever the caller passes an empty hint.
const QString kDefaultHint = QStringLiteral("Please correct it.");

// The box's title is the display name followed by " Error".
void ShowIllegal(const QString& displayName, const QString& text, const QString& classWord, const QString& hint)
{
    MsgBox(IllegalTextMessage(displayName, text, classWord, hint), vbCritical, displayName + QStringLiteral(" Error"));
}

// A control without a text cannot be checked: always told, whatever the
// caller's show argument says.
bool RefuseControlWithoutText(const QWidget* control, const QString& displayName, const QString& classWord)
{
    // An empty class word falls back to "illegal", the same word IsStringLegal ends on.
    ShowIllegal(displayName, ControlText(control), classWord.isEmpty() ? QStringLiteral("illegal") : classWord,
                QString());
    return false;
}

}  // namespace

QString IllegalTextMessage(const QString& displayName, const QString& text, const QString& classWord,
                           const QString& hint)
{
    // For example "Zip <12a> contains non-numeric character(s). Please correct it." when no hint
    // is given.
    return displayName + QStringLiteral(" <") + text + QStringLiteral("> contains ") + classWord
        + QStringLiteral(" character(s). ") + (hint.isEmpty() ? kDefaultHint : hint);
}

bool IsStringLegal(QString& text, const QString& displayName, const QString& extraAllowed, long kind, bool trim,
                   const QString& classWord, bool showMessage, const QString& hint, bool removeIllegal)
{
    bool result = true;
    QString allowed;
    QString word = classWord;
    // Each case sets the allowed characters and, where the caller gave no class word, the word for
    // the message; kinds 4, 5, 6 and 9 leave it to the "illegal" fallback below.
    switch (kind) {
    case 1:
        allowed = kLetters;
        if (word.isEmpty()) word = QStringLiteral("non-alpha");
        break;
    case 2:
        allowed = kDigits;
        if (word.isEmpty()) word = QStringLiteral("non-numeric");
        break;
    case 3:
        allowed = kLetters + kDigits + QLatin1Char(' ');
        if (word.isEmpty()) word = QStringLiteral("non-alphanumeric");
        break;
    case 4: allowed = kLetters + kDigits + QStringLiteral(" _"); break;
    case 5: allowed = kLetters + kDigits + QStringLiteral("-. "); break;
    case 6: allowed = kLetters + kDigits + QLatin1Char(' ') + kPunctuation; break;
    case 7:
        // The mask check runs first; only a text that passes it goes on to the character check.
        result = ValidateMaskedZip(text);
        if (result) allowed = QStringLiteral("0123456789- ");
        break;
    case 8: {
        // The date and phone masks are checked on a copy, so whatever those checks do to their
        // argument never reaches the caller's text.
        QString copy = text;
        result = ValidateMaskedDate(copy);
        if (result) allowed = QStringLiteral("0123456789/-.");
        break;
    }
    case 9: allowed = QStringLiteral("0123456789:apmAPM "); break;
    // Kinds 10 and 11 leave allowed empty, so their answer is the mask check's alone; any other
    // kind answers true.
    case 10: result = ValidateMaskedNumber324(text); break;
    case 11: {
        QString copy = text;
        result = ValidateMaskedPhone(copy);
        break;
    }
    default: break;
    }
    if (word.isEmpty()) word = QStringLiteral("illegal");

    // Trimming happens here, after the kind is known, so a kind with no character list never has
    // its text trimmed.
    if (!allowed.isEmpty() && result) {
        if (trim) text = text.trimmed();
        // extraAllowed widens every character kind, but only once the text has been trimmed.
        allowed += extraAllowed;
        if (removeIllegal) {
            QString kept;
            kept.reserve(text.size());
            for (const QChar c : std::as_const(text))
                if (allowed.contains(c)) kept += c;
            text = kept;
            // Cleaning always succeeds: kind 2 turns "12a3" into "123" and answers true, where
            // without removeIllegal the same text answers false.
            result = true;
        } else {
            for (const QChar c : std::as_const(text)) {
                if (!allowed.contains(c)) {
                    result = false;
                    break;
                }
            }
        }
    }
    if (!result && showMessage) ShowIllegal(displayName, text, word, hint);
    return result;
}

bool IsCtrlTextLegal(QWidget* control, const QString& displayName, const QString& extraAllowed, long kind,
                     bool trim, const QString& classWord, bool showMessage, const QString& hint,
                     bool removeIllegal)
{
    if (!HasControlText(control)) return RefuseControlWithoutText(control, displayName, classWord);
    QString text = ControlText(control);
    const bool result =
        IsStringLegal(text, displayName, extraAllowed, kind, trim, classWord, showMessage, hint, removeIllegal);
    // The text is written back even when refused, so a trim or cleaning shows in the control.
    SetControlText(control, text);
    return result;
}

bool CorrectCtrlText(QWidget* control, const QString& displayName, const QString& extraAllowed, long kind,
                     const QString& classWord, bool showMessage, bool skipUnavailable, const QString& hint,
                     bool removeIllegal)
{
    if (!HasControlText(control)) return RefuseControlWithoutText(control, displayName, classWord);
    QString working = ControlText(control);
    bool result = true;
    const bool textOrCombo = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control);
    // A disabled or hidden control answers false without a check or a message.
    if (skipUnavailable && (!control->isEnabled() || control->isHidden())) {
        result = false;
    } else if (textOrCombo && IsControlLocked(control)) {
        result = true;
    } else {
        result = IsStringLegal(working, displayName, extraAllowed, kind, false, classWord, showMessage, hint,
                               removeIllegal);
        // A refused text is replaced by the last accepted one from "Tag"; on an empty Tag the
        // control is left empty.
        if (!result) SetControlText(control, control->property("Tag").toString());
    }
    // Whatever the control shows now, accepted, restored or unchecked, becomes the next text to
    // restore.
    control->setProperty("Tag", ControlText(control));
    // With removeIllegal the cleaned text goes into the control after Tag was taken.
    if (removeIllegal) SetControlText(control, working);
    return result;
}

int GetFieldType(const QString& fieldName)
{
    // A name shorter than two letters matches none of the prefixes and falls to kind 3; "Address"
    // gives 6 and "zip" gives 7, since case is ignored.
    const QString head = fieldName.left(2).toUpper();
    if (head == QLatin1String("AD") || head == QLatin1String("CI")) return 6;
    if (head == QLatin1String("ID") || head == QLatin1String("UI")) return 4;
    if (head == QLatin1String("ZI")) return 7;
    if (head == QLatin1String("PH")) return 11;
    if (head == QLatin1String("SS") || head == QLatin1String("SO")) return 10;
    return 3;
}
