// Message boxes: the recorder that tests answer them with, and the default
// that writes to standard error when no window can be shown.
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(MsgBoxTest, RecorderRecordsAndAnswersFromItsQueue)
{
    MsgBoxRecorder boxes;
    boxes.answers = {vbNo, vbCancel};
    EXPECT_EQ(MsgBox("Delete?", vbYesNo + vbQuestion, "Confirm"), vbNo);
    EXPECT_EQ(MsgBox("Go on?", vbOKCancel), vbCancel);
    EXPECT_EQ(MsgBox("Done"), vbOK);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].prompt, "Delete?");
    EXPECT_EQ(boxes.shown[0].style, vbYesNo + vbQuestion);
    EXPECT_EQ(boxes.shown[0].title, "Confirm");
    EXPECT_EQ(boxes.shown[2].title, "");
    EXPECT_TRUE(boxes.answers.empty());
}

TEST(MsgBoxTest, RecorderAnswersTheFirstButtonWhenItsQueueIsEmpty)
{
    MsgBoxRecorder boxes;
    const std::vector<std::pair<int, int>> cases = {
        {vbOKOnly, vbOK},          {vbOKCancel, vbOK},   {vbAbortRetryIgnore, vbAbort},
        {vbYesNoCancel, vbYes},    {vbYesNo, vbYes},     {vbRetryCancel, vbRetry},
        {vbYesNo + vbCritical + vbDefaultButton2, vbYes},
    };
    for (const auto& [style, answer] : cases) EXPECT_EQ(MsgBox("?", style), answer) << style;
}

TEST(MsgBoxTest, RecordersNest)
{
    MsgBoxRecorder outer;
    {
        MsgBoxRecorder inner;
        MsgBox("inner");
        EXPECT_EQ(inner.shown.size(), 1u);
    }
    MsgBox("outer");
    ASSERT_EQ(outer.shown.size(), 1u);
    EXPECT_EQ(outer.shown[0].prompt, "outer");
}

TEST(MsgBoxTest, InstalledHandlerGetsTheBox)
{
    QString seen;
    SetMsgBoxHandler([&](const QString& prompt, int, const QString& title) {
        seen = title + "|" + prompt;
        return vbRetry;
    });
    EXPECT_EQ(MsgBox("Port busy", vbRetryCancel, "Link"), vbRetry);
    EXPECT_EQ(seen, "Link|Port busy");
    SetMsgBoxHandler({});
}

TEST(MsgBoxTest, WithoutADisplayTheBoxGoesToStandardError)
{
    // The tests run offscreen: the default writes the box and answers its
    // default button.
    SetMsgBoxHandler({});
    const std::vector<std::pair<int, int>> cases = {
        {vbOKOnly + vbCritical, vbOK}, {vbYesNo, vbYes}, {vbYesNo + vbDefaultButton2, vbNo},
        {vbRetryCancel + vbDefaultButton2, vbCancel}, {vbOKOnly + vbDefaultButton2, vbOK},
    };
    for (const auto& [style, answer] : cases) {
        testing::internal::CaptureStderr();
        const int result = MsgBox("Cannot open the database", style, "Error");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, answer) << style;
        EXPECT_NE(err.find("Error: Cannot open the database"), std::string::npos) << err;
    }
}

TEST(MsgBoxTest, ABoxFromAWorkerThreadIsWrittenOut)
{
    // Windows belong to the GUI thread: a worker's box (a log failure, say)
    // is written to standard error with the default answer.
    SetMsgBoxHandler({});
    int result = 0;
    testing::internal::CaptureStderr();
    std::thread worker([&result] { result = MsgBox("Log folder missing", vbYesNo, "Log"); });
    worker.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, vbYes);
    EXPECT_NE(err.find("Log: Log folder missing"), std::string::npos) << err;
}

// A box is at least as wide as its title needs in a window manager's title
// bar: the title in the bar's font, bold as window managers draw it, and
// room for the window's icon and three buttons. Qt sized a short box by its
// text, and its title showed cut ("Kor…Lite"). A box keeps that width when
// Qt sizes it again, and stays within the screen.
TEST(MsgBoxTest, AShownBoxIsAsWideAsItsTitleNeeds)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const QString longTitle = QString(kProgramTitle + QLatin1Char(' ')).repeated(30);
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    struct Case {
        QString prompt;
        int style;
        QString title;
    };
    const Case cases[] = {
        {"Print Cancelled", vbInformation, kProgramTitle},
        {"Print Cancelled", vbOKOnly, kProgramTitle},
        {"Delete the selected record?", vbYesNo + vbQuestion, kProgramTitle},
        {"Print Cancelled", vbInformation, longTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.left(40).toStdString() + " | " + c.prompt.toStdString());
        const std::unique_ptr<QMessageBox> box = MakeMsgBox(c.prompt, c.style, c.title);
        EXPECT_EQ(box->windowTitle(), c.title);
        EXPECT_EQ(box->text(), c.prompt);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        const int bar = std::max(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get()), metrics.height());
        const int needed = std::min(metrics.horizontalAdvance(c.title) + 4 * bar, screenWidth);
        EXPECT_GE(box->width(), needed);
        EXPECT_LE(box->width(), screenWidth);
        // The text is whole in the wider box.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                                            : label->minimumSizeHint().height());
        // Qt sizes the box again on a layout request.
        QCoreApplication::postEvent(box.get(), new QEvent(QEvent::LayoutRequest));
        QCoreApplication::sendPostedEvents(box.get(), QEvent::LayoutRequest);
        EXPECT_GE(box->width(), needed);
        if (c.title == kProgramTitle && c.style == vbInformation) testsupport::SaveScreenshot(*box, "message-box.png");
    }
}

}  // namespace
