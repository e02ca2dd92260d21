#pragma once
// The backup's progress: a bar and Cancel. The backup runs on the interface
// thread and hands control to the event queue after every step, so Cancel is
// seen while it copies.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class BackupProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupProgressWindow(QWidget* owner = nullptr);
    // Shows the step and handles waiting events; false once Cancel was pressed.
    bool Report(qint64 pagesDone, qint64 pagesTotal);
    bool Cancelled() const { return m_cancelled; }
    QPushButton* CancelButton() const { return m_cancel; }
    QProgressBar* Bar() const { return m_bar; }

protected:
    void reject() override;  // Cancel's steps (Escape and the close box click Cancel)

private:
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
