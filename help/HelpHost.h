#pragma once
// What the help windows need of the main window: the owner of the panel and
// the tree, the desktop work-area width they are placed by, and the
// "Training Cards" item (mnuTraining) they disable while a card runs.
class QWidget;

class HelpHost {
public:
    virtual ~HelpHost() = default;
    virtual QWidget* HelpOwner() const = 0;
    virtual int WorkAreaWidthTwips() const = 0;
    virtual void SetTrainingEnabled(bool enabled) = 0;
};
