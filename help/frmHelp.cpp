#include "help/frmHelp.h"

#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int width)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    button->setFont(font);
    button->setGeometry(TwipsToPixels(left), TwipsToPixels(1320), TwipsToPixels(width), TwipsToPixels(255));
    return button;
}

} // namespace

frmHelp::frmHelp(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("txtHelp"));
    mText->setReadOnly(true);
    mText->setFrameShape(QFrame::Box);
    QPalette palette = mText->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    mText->setPalette(palette);
    mText->setGeometry(0, 0, TwipsToPixels(4215), TwipsToPixels(1215));
    mYes = MakeButton(this, "cmdYes", QStringLiteral("Yes"), 960, 615);
    mNo = MakeButton(this, "cmdNo", QStringLiteral("No"), 1920, 495);
    mNext = MakeButton(this, "cmdNext", QStringLiteral("Next"), 2880, 615);
    connect(mYes, &QPushButton::clicked, this, [this] { if (OnYes) OnYes(); });
    connect(mNo, &QPushButton::clicked, this, [this] { if (OnNo) OnNo(); });
    connect(mNext, &QPushButton::clicked, this, [this] { if (OnNext) OnNext(); });
    // No Close button: Escape does nothing, the close box ends the card.
    InstallWindowRules(this, {});
    resize(TwipsToPixels(4245), TwipsToPixels(1590));
}

void frmHelp::Show(const PanelState& state)
{
    setWindowTitle(state.Caption);
    QString shown = state.Text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (mText->toPlainText() != shown) mText->setPlainText(shown);
    QFont font = mText->font();
    font.setBold(state.Bold);
    mText->setFont(font);
    mText->resize(TwipsToPixels(state.TextWidth), TwipsToPixels(state.TextHeight));
    mYes->setVisible(state.Yes);
    mNo->setVisible(state.No);
    mNext->setVisible(state.Next);
    // The buttons stay in front where a tall text box reaches them.
    mYes->raise();
    mNo->raise();
    mNext->raise();
    mAppliedSize = QSize(TwipsToPixels(state.PanelWidth - kFrameWidth), TwipsToPixels(state.PanelHeight - kFrameHeight));
    resize(mAppliedSize);
    // Moved only when the panel's place changed, so a step does not undo the
    // user's own moving of the panel.
    const QPoint place(TwipsToPixels(state.Left), TwipsToPixels(state.Top));
    if (state.Left >= 0 && place != mAppliedPlace) {
        move(place);
        mAppliedPlace = place;
    }
    setVisible(state.Visible);
}

void frmHelp::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!mClosingQuietly && OnClosedByUser) OnClosedByUser();
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes the panel set itself are already in its state; only the user's
    // own resizing runs the resize rule.
    if (size() == mAppliedSize) return;
    mAppliedSize = size();
    if (OnResizedByUser)
        OnResizedByUser(PixelsToTwips(width()) + kFrameWidth, PixelsToTwips(height()) + kFrameHeight);
}

#include "moc_frmHelp.cpp"
