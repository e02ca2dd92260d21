#include "platform/windowrules/AltCharacterRule.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Marks a window whose controls follow the rule.
const char* const kAltRuleWindow = "AltCharacterRule";

bool TakesCharacters(const QObject* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control)
        || qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control)
        || qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractItemView*>(control);
}

// One filter for the whole program: a key press reaches the focused control
// only after the shortcuts (mnemonics, menus) had their turn, so what comes
// here is a key that nothing took.
class AltCharacterFilter : public QObject {
public:
    explicit AltCharacterFilter(QObject* parent) : QObject(parent)
    {
        setObjectName(QString::fromLatin1(kAltRuleWindow));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !TakesCharacters(watched)) return false;
        if (!IsAltCharacterKey(*static_cast<QKeyEvent*>(event))) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        return window && window->property(kAltRuleWindow).toBool();
    }
};

}  // namespace

bool IsAltCharacterKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void InstallAltCharacterRule(QWidget* window)
{
    if (!window || !qApp) return;
    window->setProperty(kAltRuleWindow, true);
    if (!qApp->findChild<QObject*>(QString::fromLatin1(kAltRuleWindow), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new AltCharacterFilter(qApp));
}
