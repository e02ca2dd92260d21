// The report on screen by keyboard: it has no Close button of its own, so
// Escape does nothing and the title bar closes it; Enter clicks only the
// focused button, never one that Qt made default.
#include "platform/report/cReportPreview.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three pages with a group each, every window option on.
cReportPreview* PreviewOfThreePages()
{
    // Builds one Name column and three groups, each followed by 80 lines, 243 lines in all; the
    // test below asserts these span at least three pages.
    cReportDocument doc;
    doc.Title = QStringLiteral("Pages");
    ReportColumn column;
    column.Field = column.Heading = QStringLiteral("Name");
    doc.Columns.push_back(column);
    for (int page = 0; page < 3; ++page) {
        ReportLine group;
        group.LineKind = ReportLine::Group;
        group.Text = QStringLiteral("Group %1").arg(page);
        doc.Lines.push_back(group);
        for (int i = 0; i < 80; ++i) {
            ReportLine line;
            line.Cells = {QStringLiteral("line %1").arg(i)};
            doc.Lines.push_back(line);
        }
    }
    // The window is created with new, shown and returned, so the caller owns it and must delete
    // it.
    auto* preview = new cReportPreview(doc, {{1, true}, {2, true}, {3, true}, {5, true}, {6, 1}}, nullptr, nullptr);
    preview->show();
    preview->activateWindow();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void; the wait lets later key clicks reach an active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    return preview;
}

// Returns the first child push button whose text matches exactly, or nullptr when none does, so
// callers assert on the result.
QPushButton* PreviewButton(QWidget& preview, const QString& text)
{
    for (QPushButton* b : preview.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(ReportPreviewKeys, EscapeDoesNothingAndEnterOnlyTheFocusedButton)
{
    // The QPointer turns null if the window is deleted, so later checks can tell a deleted window
    // from a merely hidden one.
    QPointer<cReportPreview> preview = PreviewOfThreePages();
    ASSERT_GE(preview->PageCount(), 3);
    QPushButton* next = PreviewButton(*preview, QStringLiteral(">"));
    ASSERT_TRUE(next);
    next->setFocus();
    // Enter on the focused ">" button moves from page 0 to page 1.
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(preview->CurrentPage(), 1) << "Enter on the focused button is its click";
    // The zoom combo box and the outline list each take Enter and then Escape; neither key may
    // turn a page or close the window.
    for (QWidget* control : {static_cast<QWidget*>(preview->ZoomBox()), static_cast<QWidget*>(preview->Outline())}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 1) << control->metaObject()->className() << ": no button clicked";
        QTest::keyClick(control, Qt::Key_Escape);
        // ASSERT ends the test if Escape deleted the window, before isVisible would dereference a
        // null pointer.
        ASSERT_TRUE(preview) << control->metaObject()->className();
        EXPECT_TRUE(preview->isVisible()) << control->metaObject()->className() << ": Escape does nothing";
    }
    testsupport::CloseByTitleBar(preview);
    // Runs pending deleteLater requests so that a window deleted on close is really gone and the
    // QPointer reads null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Passes whether closing hid the window or deleted it.
    EXPECT_TRUE(!preview || !preview->isVisible()) << "the title bar closes it";
    // Deletes the window if it still exists; deleting a null pointer does nothing.
    delete preview.data();
}

}  // namespace
