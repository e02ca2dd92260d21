#pragma once
// Small routines the windows share: checks of masked-edit texts (plain
// functions on the texts, prompt characters included), focus colouring,
// scaling and centring of windows, and locking of data controls by the
// prefix of their object names.
//
// Qt stand-ins for the generic control properties: a "masked edit box" is a
// QLineEdit with an input mask; "Locked" is readOnly where the widget has it
// and the dynamic property "Locked" otherwise (a locked list or combo also
// refuses the user's changes, see PlatformEvents.h); "TabStop" is Qt::TabFocus in
// the focus policy; the background is the palette's Base (entry fields) or
// Window role.
#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

// Background of a field that can be edited, and of one that cannot (the
// inactive-border system colour).
inline const QColor kEditableBackColor = QColor(0xFF, 0xFF, 0xFF);
inline const QColor kLockedBackColor = QColor(0xD4, 0xD0, 0xC8);

// Masked-edit checks; they never fail, they answer false.
// Date mask "  /  /    ": a valid date is rewritten as MM/DD/YYYY.
bool ValidateMaskedDate(QString& text);
// Telephone mask "(___) ___-____": an unfilled area code is rewritten.
bool ValidateMaskedPhone(QString& text);
// 3-2-4 number mask "   -  -    ".
bool ValidateMaskedNumber324(const QString& text);
// 5-4 code mask "     -    ".
bool ValidateMaskedZip(const QString& text);

// Locked state of a control (see above) and setting it.
bool IsControlLocked(const QWidget* control);
void SetControlLocked(QWidget* control, bool locked);
// Background colour as the helpers set it.
QColor ControlBackColor(const QWidget* control);
void SetControlBackColor(QWidget* control, const QColor& color);
void SetControlForeColor(QWidget* control, const QColor& color);
bool ControlTabStop(const QWidget* control);
void SetControlTabStop(QWidget* control, bool tabStop);
// The program's one rule for fields shown but not for editing (disabled or
// read-only, on the locked grey): their values keep the normal text colour,
// not the disabled grey. Set once at start-up, before any window is made.
void UseNormalTextOnReadOnlyFields();
// Text shown by a control ("" when it has none).
QString ControlText(const QWidget* control);
// True when the control has a text of its own (entry fields, labels, buttons).
bool HasControlText(const QWidget* control);
// Writes the control's text; false when it has none.
bool SetControlText(QWidget* control, const QString& text);

// Got-focus (true) and lost-focus (false) handling of an entry field.
void SelectTextOnFocus(QWidget* control, bool gotFocus);

// Moves and resizes every control of the window by the ratios, those inside
// frames and panels without a layout included. A control parked off the
// window (left below kParkedThreshold) stays parked.
constexpr int kParkedLeft = -5000;       // pixels
constexpr int kParkedThreshold = -4333;  // pixels
void ResizeControlsOn(QWidget* window, double xRatio, double yRatio);

// Centres a window on its screen unless it is minimised or maximised.
void CenterForm(QWidget* window);

// Sets a control's editability and look by its name prefix ("cmd", "opt",
// "ssopt", "chk", "cbo", "cmb", "txt", "zelk"); other prefixes do nothing.
void SetControlsLocked(QWidget* control, bool editable, const QString& prefix);

// Sizes given in twips (1440 per inch) on the 96-dpi screen the layouts were
// drawn for: 15 twips to the pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A control's place given in twips.
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The characters a unit identifier or a driver name may be typed with:
// letters, digits, blank, Backspace, Tab and line feed.
bool IsAlphanumericKey(QChar c);
