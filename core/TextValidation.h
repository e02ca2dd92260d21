#pragma once
// Character-class checks of entry-field texts before they are stored.
//
// Kinds: 1 letters, 2 digits, 3 letters/digits/blank, 4 as 3 plus "_",
// 5 letters/digits/"-"/"."/blank, 6 letters/digits/blank and punctuation,
// 7 zip mask + "0123456789- ", 8 date mask + "0123456789/-.",
// 9 "0123456789:apmAPM ", 10 3-2-4 mask alone, 11 phone mask alone;
// any other kind accepts every text.
#include <QString>

class QWidget;

// Checks the text (trimmed and/or cleaned of illegal characters in place
// when asked). An illegal text shows the message box when showMessage is set.
bool IsStringLegal(QString& text, const QString& displayName, const QString& extraAllowed, long kind,
                   bool trim, const QString& classWord, bool showMessage, const QString& hint,
                   bool removeIllegal);

// IsStringLegal on a control's text; the (trimmed or cleaned) text is
// written back. A control without a text answers false with the message.
bool IsCtrlTextLegal(QWidget* control, const QString& displayName, const QString& extraAllowed,
                     long kind, bool trim, const QString& classWord, bool showMessage,
                     const QString& hint, bool removeIllegal);

// Checks a control's text and restores its last accepted text (the dynamic
// property "Tag") when the new one is illegal; remembers the accepted text.
bool CorrectCtrlText(QWidget* control, const QString& displayName, const QString& extraAllowed,
                     long kind, const QString& classWord, bool showMessage, bool skipUnavailable,
                     const QString& hint, bool removeIllegal);

// Kind of a field by the first two letters of its name.
int GetFieldType(const QString& fieldName);

// The message of an illegal text.
QString IllegalTextMessage(const QString& displayName, const QString& text, const QString& classWord,
                           const QString& hint);
