#pragma once
// Pieces the record windows share: the four navigation buttons with their
// state, and the questions of a search that found nothing.
#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;
class RecordBrowser;

struct NavigationButtons {
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;

    // Creates the buttons (tool tips as given, or none) into the layout.
    void Create(QWidget* parent, QBoxLayout* layout, bool withToolTips);
    // Next/Last while a row follows, First/Previous while one precedes.
    void SetState(const RecordBrowser& browser);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
};

// A new control with its object name.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Asks whether to try another search; noun is "Unit" or "driver". True for Yes.
bool AskSearchAgain(const QString& noun, bool blankText);
