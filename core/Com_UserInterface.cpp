/*
 * Shared helpers for Qt windows: they check masked text entries, read and set a control's text,
 * colours, lock state and tab stop, and scale or centre a window's controls. Each helper works out
 * the widget's kind with qobject_cast and handles only the kinds it knows; for any other kind it
 * does nothing or returns an empty value. Locking, colours and tab stops meet in
 * SetControlsLocked, which chooses a treatment from a name prefix. SelectTextOnFocus is meant to
 * be called both when a control gains focus and when it loses focus.
 */
#include "core/Com_UserInterface.h"

#include "core/COM_Date.h"
#include "core/PlatformEvents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextEdit>
#include <QWidget>

namespace {

// 1-based substring, as the mask positions are counted.
QString Mid(const QString& text, int start, int length)
{
    // Mask positions are 1-based, so position 1 is index 0.
    return text.mid(start - 1, length);
}

bool IsEntryField(const QWidget* w)
{
    // Entry fields are the widgets whose background is the Base palette role; every other widget
    // uses Window.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

bool IsMaskedEdit(const QWidget* w)
{
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    return edit && !edit->inputMask().isEmpty();
}

}  // namespace

bool ValidateMaskedDate(QString& text)
{
    // The empty date mask is accepted as it stands and left unchanged.
    if (text == QLatin1String("  /  /    ")) return true;
    if (text.size() < 10) return false;
    DateTimeValue value = 0;
    if (!ParseDateTimeText(text.trimmed(), value)) {
        // For digits only, the text is read as MMDDYYYY: "12252023" is rebuilt as "12/25/2023" and
        // parsed again.
        if (!IsNumeric(text)) return false;
        const QString rebuilt = Mid(text, 1, 2) + QLatin1Char('/') + Mid(text, 3, 2) + QLatin1Char('/') + Mid(text, 5, 4);
        if (!ParseDateTimeText(rebuilt.trimmed(), value)) return false;
    }
    const QDate date = FromDateTimeValue(value).date();
    // Years are limited to 1000 to 9999, so a two-digit year is rejected even when it parses.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999) return false;
    // On success the text is rewritten as zero-padded MM/DD/YYYY, e.g. 1/5/2024 becomes
    // "01/05/2024".
    text = QStringLiteral("%1/%2/%3")
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(date.year());
    return true;
}

bool ValidateMaskedPhone(QString& text)
{
    // The mask "(123) 456-7890" is 14 characters; an empty text is accepted and any other length
    // is rejected.
    if (text.size() != 14) return text.isEmpty();
    const QString area = Mid(text, 2, 3);
    const QString exchange = Mid(text, 7, 3);
    const QString number = Mid(text, 11, 4);
    if (IsNumeric(area + exchange + number)) return true;
    // A blank area code filled with mask underscores is saved as "000": "(___) 456-7890" becomes
    // "(000) 456-7890".
    if (text.left(5) == QLatin1String("(___)")) {
        text = QStringLiteral("(000) ") + Mid(text, 7, 8);
        return true;
    }
    if (text.at(0) == QLatin1Char('(') && text.at(4) == QLatin1Char(')')) {
        // An area code of blanks is turned into underscores: "(   ) 456-7890" becomes "(___)
        // 456-7890" and is accepted.
        if (text.at(1) == QLatin1Char(' ')) {
            text.replace(1, 3, QStringLiteral("___"));
            return true;
        }
        return IsNumeric(area) && IsNumeric(exchange) && IsNumeric(number);
    }
    return false;
}

bool ValidateMaskedNumber324(const QString& text)
{
    if (text == QLatin1String("   -  -    ")) return true;
    if (text.size() < 11) return false;
    // The parts sit at positions 1 to 3, 5 to 6 and 8 to 11, as in "123-45-6789"; all nine digits
    // must be present.
    const QString joined = Mid(text, 1, 3).trimmed() + Mid(text, 5, 2).trimmed() + Mid(text, 8, 4).trimmed();
    if (joined.size() < 9) return false;
    return IsNumeric(joined);
}

bool ValidateMaskedZip(const QString& text)
{
    if (text == QLatin1String("     -    ")) return true;
    if (text.size() < 10) return false;
    // The text is accepted when the joined digits form a five-digit code, or five plus the
    // four-digit extension: "12345-    " passes, while "12345-67  " gives 7 characters and fails.
    const QString joined = (Mid(text, 1, 5) + Mid(text, 7, 4).trimmed()).trimmed();
    if (joined.size() < 5) return false;
    if (joined.size() >= 6 && joined.size() <= 8) return false;
    return IsNumeric(joined);
}

bool IsControlLocked(const QWidget* control)
{
    if (!control) return false;
    // Edit widgets report their read-only state; other widgets report the "Locked" property set by
    // SetControlLocked.
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(control)) return e->isReadOnly();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->isReadOnly();
    if (const auto* e = qobject_cast<const QAbstractSpinBox*>(control)) return e->isReadOnly();
    return control->property("Locked").toBool();
}

void SetControlLocked(QWidget* control, bool locked)
{
    if (!control) return;
    // The property is set on every widget, so combos and lists without a read-only state still
    // report being locked.
    control->setProperty("Locked", locked);
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QTextEdit*>(control)) e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(control)) e->setReadOnly(locked);
    else if (auto* e = qobject_cast<QAbstractSpinBox*>(control)) e->setReadOnly(locked);
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit()) c->lineEdit()->setReadOnly(locked);
    // A locked list or combo keeps its entry whatever the user does.
    if (locked && (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractItemView*>(control)))
        GuardLockedSelection(control);
}

QColor ControlBackColor(const QWidget* control)
{
    if (!control) return {};
    // Reads the same palette role that SetControlBackColor writes.
    return control->palette().color(IsEntryField(control) ? QPalette::Base : QPalette::Window);
}

namespace {

// A drop-down list is drawn as a shaded button, whatever its back colour:
// locked, it would stay near-white beside the grey text boxes. Its field is
// painted flat in its back colour instead, as a text box's is.
class ComboFieldPainter : public QObject {
public:
    // The filter is parented to the combo, so it is deleted with the combo.
    explicit ComboFieldPainter(QComboBox* combo) : QObject(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* combo = qobject_cast<QComboBox*>(watched);
        // Editable combos and all events other than Paint go through to the combo's own handling.
        if (event->type() != QEvent::Paint || !combo || combo->isEditable()) return false;
        QStylePainter painter(combo);
        painter.setPen(combo->palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The frame and arrow are drawn first, then the field is filled with Base, then the label
        // is drawn on top of the fill.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        painter.fillRect(field, combo->palette().color(QPalette::Base));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }
};

}  // namespace

void SetControlBackColor(QWidget* control, const QColor& color)
{
    if (!control) return;
    QPalette p = control->palette();
    p.setColor(IsEntryField(control) ? QPalette::Base : QPalette::Window, color);
    control->setPalette(p);
    // Without auto-fill, a widget that is not an entry field would not paint its Window colour.
    if (!IsEntryField(control)) control->setAutoFillBackground(true);
    auto* combo = qobject_cast<QComboBox*>(control);
    // The "FieldPainted" property makes sure the painter is installed only once per combo, however
    // often the colour is set.
    if (combo && !combo->property("FieldPainted").toBool()) {
        combo->setProperty("FieldPainted", true);
        combo->installEventFilter(new ComboFieldPainter(combo));
    }
}

void SetControlForeColor(QWidget* control, const QColor& color)
{
    if (!control) return;
    QPalette p = control->palette();
    // Text, WindowText and ButtonText are all set, so edits, labels and buttons all show the
    // colour.
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    control->setPalette(p);
}

void UseNormalTextOnReadOnlyFields()
{
    // By class: buttons, labels and menus keep their grey when disabled.
    for (const char* field : {"QLineEdit", "QComboBox", "QAbstractSpinBox", "QTextEdit", "QPlainTextEdit"}) {
        QPalette palette = QApplication::palette(field);
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        QApplication::setPalette(palette, field);
    }
}

bool ControlTabStop(const QWidget* control)
{
    // A control counts as a tab stop when its focus policy includes the TabFocus bit.
    return control && (control->focusPolicy() & Qt::TabFocus);
}

void SetControlTabStop(QWidget* control, bool tabStop)
{
    if (!control) return;
    const int policy = control->focusPolicy();
    // Only the TabFocus bit changes, so click focus and wheel focus stay as they were.
    control->setFocusPolicy(static_cast<Qt::FocusPolicy>(tabStop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
}

QString ControlText(const QWidget* control)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (const auto* e = qobject_cast<const QTextEdit*>(control)) return e->toPlainText();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->toPlainText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
    if (const auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    return QString();
}

bool HasControlText(const QWidget* control)
{
    // Spin boxes are not in this list, although ControlText reads them; SetControlText returns
    // false for them.
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control)
        || qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control);
}

bool SetControlText(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control)) {
        // A non-editable combo selects the item with this text; when none matches, findText gives
        // -1 and the selection is cleared.
        if (c->isEditable()) c->setEditText(text);
        else c->setCurrentIndex(c->findText(text));
    } else if (auto* e = qobject_cast<QTextEdit*>(control)) e->setPlainText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(control)) e->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(text);
    else return false;
    return true;
}

void SelectTextOnFocus(QWidget* control, bool gotFocus)
{
    if (!control) return;
    // A masked edit only has its whole text selected on focus; its colours are left alone.
    if (IsMaskedEdit(control)) {
        if (gotFocus) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            edit->setSelection(0, static_cast<int>(edit->text().size()));
        }
        return;
    }
    // Empty controls and controls that are not tab stops are left unchanged.
    if (ControlText(control).isEmpty() || !ControlTabStop(control)) return;
    const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
    // When an enabled control gains focus, only a combo gets the editable colour.
    if (gotFocus && control->isEnabled()) {
        if (combo) SetControlBackColor(control, kEditableBackColor);
        return;
    }
    if (combo) SetControlBackColor(control, kEditableBackColor);
    // When focus is lost, the colour shows the state: disabled or locked controls get the locked
    // colour, all others the editable colour.
    const bool inactive = !control->isEnabled() || IsControlLocked(control);
    SetControlBackColor(control, inactive ? kLockedBackColor : kEditableBackColor);
}

namespace {

// A frame or a plain panel whose controls sit where they were put (no
// layout): its controls are the window's controls too and are scaled with
// it. The inner parts of composite widgets (a list's scroll bars, a combo
// box's editor) are not.
bool HoldsPlacedControls(const QWidget* w)
{
    if (w->layout()) return false;
    const QMetaObject* type = w->metaObject();
    // The types must match exactly, so subclasses of QFrame such as QLabel are not entered; any
    // group box is, and a widget with a layout never is.
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject
        || qobject_cast<const QGroupBox*>(w) != nullptr;
}

void ScaleControls(QWidget* parent, double xRatio, double yRatio)
{
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : children) {
        // Menus have no position of their own.
        if (qobject_cast<QMenuBar*>(control) || qobject_cast<QMenu*>(control) || control->isWindow()) continue;
        const QRect g = control->geometry();
        const int top = qRound(g.y() * yRatio);
        // A control left of kParkedThreshold is scaled relative to kParkedLeft, so its offset from
        // that spot grows but it stays parked. Other controls are scaled from the origin: ratio
        // 1.5 moves (100, 40) sized 80x20 to (150, 60) sized 120x30.
        const int left = g.x() < kParkedThreshold ? qRound((g.x() - kParkedLeft) * xRatio) + kParkedLeft
                                                  : qRound(g.x() * xRatio);
        const int width = qRound(g.width() * xRatio);
        // A combo keeps its height, which is set by its font and style.
        const int height = qobject_cast<QComboBox*>(control) ? g.height() : qRound(g.height() * yRatio);
        control->setGeometry(left, top, width, height);
        // Scaling recurses into frames and panels, using the same ratios for their children.
        if (HoldsPlacedControls(control)) ScaleControls(control, xRatio, yRatio);
    }
}

}  // namespace

void ResizeControlsOn(QWidget* window, double xRatio, double yRatio)
{
    if (!window) return;
    ScaleControls(window, xRatio, yRatio);
}

void CenterForm(QWidget* window)
{
    if (!window) return;
    // Minimized, maximized and full-screen windows are not moved.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // The screen's full area and the window frame are used: an 800x600 frame on a 1920x1080 screen
    // at the origin moves to (560, 240).
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

// When editable is true the control is unlocked; a prefix not listed here leaves the control
// unchanged.
void SetControlsLocked(QWidget* control, bool editable, const QString& prefix)
{
    if (!control) return;
    const QColor back = editable ? kEditableBackColor : kLockedBackColor;
    if (prefix == QLatin1String("cmd") || prefix == QLatin1String("opt")) {
        control->setEnabled(editable);
        SetControlTabStop(control, editable);
    } else if (prefix == QLatin1String("ssopt") || prefix == QLatin1String("chk")) {
        control->setEnabled(editable);
        SetControlTabStop(control, editable);
        // These controls always get the locked background colour, whether or not they are
        // editable.
        SetControlBackColor(control, kLockedBackColor);
        SetControlForeColor(control, Qt::black);
    } else if (prefix == QLatin1String("cbo") || prefix == QLatin1String("cmb")) {
        SetControlLocked(control, !editable);
        SetControlTabStop(control, editable);
        SetControlBackColor(control, back);
        // Black text is forced only when the combo is locked.
        if (!editable) SetControlForeColor(control, Qt::black);
    } else if (prefix == QLatin1String("txt")) {
        SetControlLocked(control, !editable);
        SetControlTabStop(control, editable);
        SetControlForeColor(control, Qt::black);
        SetControlBackColor(control, back);
    } else if (prefix == QLatin1String("zelk")) {
        control->setEnabled(editable);
        SetControlTabStop(control, editable);
        SetControlForeColor(control, Qt::black);
        SetControlBackColor(control, back);
    }
}

bool IsAlphanumericKey(QChar c)
{
    const ushort u = c.unicode();
    // Accepts ASCII digits and letters plus backspace (8), tab (9), line feed (10) and space (32).
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 8 || u == 9 ||
           u == 10 || u == 32;
}
