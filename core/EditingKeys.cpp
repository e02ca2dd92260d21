/*
 * Key and paste rules for entry boxes that refuse characters. TypedCharacterCode maps a key event
 * to the character code a key rule checks, and editing shortcuts and Alt characters give 0.
 * GuardPastedText installs a filter on a box. The filter checks text that arrives by the paste
 * shortcut, a middle click, a drop or the box's context menu against the caller's accepts() before
 * the text goes in.
 */
#include "core/EditingKeys.h"

#include "core/Com_UserInterface.h"
#include "platform/windowrules/AltCharacterRule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

bool IsEditingShortcut(const QKeyEvent& key)
{
    // QKeyEvent::matches compares the key with every binding the platform gives each standard key,
    // so any of a platform's paste bindings counts as Paste.
    for (const QKeySequence::StandardKey shortcut : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                     QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(shortcut)) return true;
    return false;
}

int TypedCharacterCode(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    if (IsAltCharacterKey(key) || IsEditingShortcut(key)) return 0;
    const QString text = key.text();
    // Only the first UTF-16 unit of the key text counts, and an empty text gives 0.
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

bool IsAlphanumericText(const QString& text)
{
    // Characters below 32 are control characters and are refused before IsAlphanumericKey sees
    // them. An empty text passes.
    for (const QChar c : text)
        if (c.unicode() < 32 || !IsAlphanumericKey(c)) return false;
    return true;
}

bool IsDigitText(const QString& text, const QString& besides)
{
    for (const QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && !besides.contains(c)) return false;
    return true;
}

namespace {
// The standard menu's Paste: by its name where Qt gives one, else by the
// paste shortcut its text shows.
QAction* PasteAction(const QMenu& menu)
{
    // The name lookup comes first. The text search compares the shortcut shown after a tab in each
    // action's text with each native paste binding.
    if (auto* named = menu.findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
    for (QAction* action : menu.actions())
        for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Paste))
            if (action->text().endsWith(QLatin1Char('\t') + keys.toString(QKeySequence::NativeText))) return action;
    return nullptr;
}

class PastedTextGuard : public QObject {
public:
    PastedTextGuard(QLineEdit* box, std::function<bool(const QString&)> accepts, std::function<void()> refused)
        : QObject(box), m_box(box), m_accepts(std::move(accepts)), m_refused(std::move(refused))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Read-only boxes and events for any other object pass through untouched.
        if (watched != m_box || m_box->isReadOnly()) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return !Takes(QApplication::clipboard()->text());
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QApplication::clipboard()->supportsSelection())
                return !Takes(QApplication::clipboard()->text(QClipboard::Selection));
            return false;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // An accepted drop goes on to the box. A refused one is ignored and consumed, so the
            // text stays as it was.
            if (Takes(drop->mimeData()->text())) return false;
            drop->ignore();
            return true;
        }
        case QEvent::ContextMenu:
            // Every context menu of the box is replaced by the one ShowMenu builds, and the
            // original event is consumed.
            ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    // False after the refusal.
    bool Takes(const QString& text)
    {
        if (m_accepts(text)) return true;
        if (m_refused) m_refused();
        return false;
    }

    // The box's own menu, its Paste checked first.
    void ShowMenu(const QPoint& at)
    {
        QMenu* menu = m_box->createStandardContextMenu();
        if (QAction* paste = PasteAction(*menu)) {
            // Cuts the action's links to the box, so only the checked lambda below can paste from
            // this menu.
            paste->disconnect(m_box);
            connect(paste, &QAction::triggered, m_box, [this] {
                if (Takes(QApplication::clipboard()->text())) m_box->paste();
            });
        }
        // The menu deletes itself once closed, so repeated right clicks leave no menus behind.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    QLineEdit* m_box;
    std::function<bool(const QString&)> m_accepts;
    std::function<void()> m_refused;
};
}  // namespace

void GuardPastedText(QLineEdit* box, std::function<bool(const QString&)> accepts, std::function<void()> refused)
{
    if (!box) return;
    // The guard is parented to the box and is destroyed with it.
    box->installEventFilter(new PastedTextGuard(box, std::move(accepts), std::move(refused)));
}
