#pragma once
// The help panel window: shows a QuickCardPanel's state and passes the
// buttons, the close box and the user's resizing back to its controller.
#include "help/QuickCardPanel.h"

#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* owner);

    // Mirrors the panel's state (sizes and places converted from twips).
    void Show(const PanelState& state);

    std::function<void()> OnYes, OnNo, OnNext;
    std::function<void()> OnClosedByUser;
    // Outer width and height in twips after the user resized the panel.
    std::function<void(int, int)> OnResizedByUser;

    // Title bar and borders, in twips, between the panel's outer and inner size.
    static constexpr int kFrameWidth = 120;
    static constexpr int kFrameHeight = 450;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* mText;
    QPushButton* mYes;
    QPushButton* mNo;
    QPushButton* mNext;
    QSize mAppliedSize;
    QPoint mAppliedPlace{-1, -1};
    bool mClosingQuietly = false;
    friend class HelpController;
};
