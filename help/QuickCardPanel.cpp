/*
 * Models the help panel without any window: PanelState holds the caption, text, bold flag, button
 * visibility, sizes and position, and the controller draws it. Buttons pick their next step by
 * comparing the whole text shown with the fixed and step texts, and by gsHelpCard. gsHelpCard is
 * the global naming the running card; LoadQuickCard sets it and ClearFrmHelp clears it.
 */
#include "help/QuickCardPanel.h"

#include "core/globals.h"

QuickCardPanel::QuickCardPanel(const HelpTexts& texts) : mTexts(texts) { Reset(); }

void QuickCardPanel::Reset()
{
    // Everything returns to PanelState's defaults except the caption, which takes the panel's own.
    mState = PanelState{};
    mState.Caption = mTexts.Caption;
}

void QuickCardPanel::LoadQuickCard(const QString& selectedTopic)
{
    // Bold is set even when the topic has no card; an unknown topic leaves the rest of the state
    // as it was.
    mState.Bold = true;
    const QuickCard* card = mTexts.FindCard(selectedTopic);
    if (!card) return;
    if (!card->Title.isEmpty()) mState.Caption = card->Title;
    mState.Text = card->Text;
    // All three buttons are set, so any button the card does not list is hidden.
    for (const char* name : {"cmdYes", "cmdNo", "cmdNext"})
        SetButton(QString::fromLatin1(name), card->Buttons.contains(QLatin1String(name)));
    if (card->PanelHeight > 0) SetPanelHeight(card->PanelHeight);
    if (card->TextHeight > 0) mState.TextHeight = card->TextHeight;
    gsHelpCard = card->Card;
}

void QuickCardPanel::PressYes()
{
    mState.Bold = true;
    const QString& text = mState.Text;
    // On the connection text with gsHelpCard "SetCommPort", the cmdSetCommPort step runs; with any
    // other card, the port text is shown.
    if (text == mTexts.Connection) {
        if (gsHelpCard == QLatin1String("SetCommPort")) RunStep(QStringLiteral("cmdSetCommPort"));
        else mState.Text = mTexts.Port;
    } else if (text == mTexts.Added) {
        RunStep(gsHelpCard == QLatin1String("DownloadUnit") ? QStringLiteral("cmdDownloadUnit")
                                                             : QStringLiteral("cmdAssignDriver"));
    } else if (text == mTexts.Port) {
        static const std::pair<const char*, const char*> byCard[] = {
            {"AddUnit", "cmdAddUnit"},
            {"AssignDriver", "cmdAssignDriver"},
            {"DownloadUnit", "TextHaveYouAddUnit"},
            {"SetCommPort", "SetCommunicationPort"},
            {"SetCollRate", "SetCollectionRate"},
        };
        // The card names are distinct, so at most one routine runs; an unlisted card leaves the
        // port text in place.
        for (const auto& [card, routine] : byCard)
            if (gsHelpCard == QLatin1String(card)) RunStep(QString::fromLatin1(routine));
    } else if (text.left(22) == mTexts.RealTimePrefix) {
        ShowRealTimeMenuSteps();
    }
}

void QuickCardPanel::PressNo()
{
    const QString& text = mState.Text;
    if (text == mTexts.Connection) {
        mState.Bold = true;
        mState.Text = mTexts.Cable;
        mState.No = mState.Yes = false;
        mState.Next = true;
    } else if (text == mTexts.Added) {
        RunStep(QStringLiteral("cmdAddUnit"));
    } else if (text == mTexts.Port) {
        RunStep(QStringLiteral("cmdSetCommPort"));
    } else if (text.left(22) == mTexts.RealTimePrefix) {
        RunStep(QStringLiteral("RealTimeStep2"));
    }
}

void QuickCardPanel::PressNext(const QString& selectedTopic)
{
    mState.Bold = true;
    const QString& text = mState.Text;
    // Next moves from cable to power. From power it goes either to the unit-menu text with no
    // buttons or to the port text with Yes and No, depending on the topic chosen in the tree.
    if (text == mTexts.Cable) {
        mState.Text = mTexts.Power;
    } else if (text == mTexts.Power) {
        if (selectedTopic == QLatin1String("QCardSetCommunicationPort")) {
            mState.Text = mTexts.UnitMenu;
            mState.Next = mState.No = mState.Yes = false;
        } else {
            mState.Text = mTexts.Port;
            mState.Next = false;
            mState.No = mState.Yes = true;
        }
    } else if (text == mTexts.Step(QStringLiteral("RealTimeStep2")).Text) {
        RunStep(QStringLiteral("RealTimeStep3"));
    } else if (text == mTexts.Step(QStringLiteral("RealTimeStep3")).Text) {
        RunStep(QStringLiteral("RealTimeStep4"));
    } else if (text == mTexts.Step(QStringLiteral("RealTimeStep4")).Text) {
        ShowRealTimeMenuSteps();
    }
}

void QuickCardPanel::ShowRealTimeMenuSteps()
{
    mState.Text = mTexts.RealTimeMenu;
    mState.No = mState.Yes = mState.Next = false;
}

void QuickCardPanel::UpdateTxtHelp(const QString& step)
{
    // The first row whose step matches and whose card list holds gsHelpCard wins; with no such row
    // nothing changes.
    for (const HelpUpdate& row : mTexts.Updates) {
        if (row.Step != step || !row.Cards.contains(gsHelpCard)) continue;
        if (row.Routine == QLatin1String("ClearFrmHelp")) {
            ClearFrmHelp();
        } else if (!row.Routine.isEmpty()) {
            RunStep(row.Routine);
        } else {
            if (row.Bold) mState.Bold = true;
            mState.Text = row.Text;
            for (const QString& name : row.Hide) SetButton(name, false);
        }
        return;
    }
}

void QuickCardPanel::ClearFrmHelp()
{
    // OnUnload runs last, after the state is resized and marked invisible, so the controller's
    // Unload tears down a panel already hidden in the model.
    gsHelpCard.clear();
    SetPanelHeight(2040);
    mState.TextHeight = 1335;
    mState.Visible = false;
    if (OnUnload) OnUnload();
}

void QuickCardPanel::ResizeBox()
{
    // The height grows with the character count: a 300-character text gives 300 + 1215 = 1515
    // twips for both the text and the panel.
    mState.TextHeight = static_cast<int>(mState.Text.size()) + 1215;
    SetPanelHeight(mState.TextHeight);
}

void QuickCardPanel::Resize(int width, int height)
{
    mState.PanelWidth = width;
    mState.PanelHeight = height;
    // The text box follows the panel only when it fits. A width of 5000 gives a text width of
    // 4850; a height of 600 leaves the text height as it was.
    if (width > 150) mState.TextWidth = width - 150;
    if (height > 700) mState.TextHeight = height - 700;
}

void QuickCardPanel::MoveTo(int left, int top)
{
    mState.Left = left;
    mState.Top = top;
}

void QuickCardPanel::RunStep(const QString& routine)
{
    const auto it = mTexts.Steps.find(routine);
    if (it == mTexts.Steps.end()) return;
    Apply(it->second, it->second.Text);
}

void QuickCardPanel::frmCommPortSettDetect(int result)
{
    const HelpStep& step = mTexts.Step(QStringLiteral("frmCommPortSettDetect"));
    // A result of -1 selects the no-unit text; any other result selects the normal one.
    Apply(step, result == -1 ? step.TextNoUnit : step.Text);
}

void QuickCardPanel::Legend(int screenWidth, int screenHeight)
{
    // Screen 15360 by 11520 twips with a panel 4000 wide and 2040 high gives left 11360 and top
    // (11520 - 2040) / 50 = 189.6, rounded to 190. The Legend step runs after the move, so a
    // position in that step overrides it.
    const float left = static_cast<float>(screenWidth) - static_cast<float>(mState.PanelWidth);
    const float top = (static_cast<float>(screenHeight) - static_cast<float>(mState.PanelHeight)) / 50.0f;
    MoveTo(qRound(left), qRound(top));
    RunStep(QStringLiteral("Legend"));
    gsHelpCard = QStringLiteral("FindCity");
    mState.Visible = true;
    if (OnLegendShow) OnLegendShow();
}

void QuickCardPanel::Apply(const HelpStep& step, const QString& text)
{
    if (step.Bold) mState.Bold = true;
    // Hide runs after Show, so a button named in both lists ends up hidden.
    if (step.Append) mState.Text += text;
    else mState.Text = text;
    if (step.PanelHeight > 0) SetPanelHeight(step.PanelHeight);
    if (step.TextHeight > 0) mState.TextHeight = step.TextHeight;
    if (step.Left >= 0) MoveTo(step.Left, step.Top);
    for (const QString& name : step.Show) SetButton(name, true);
    for (const QString& name : step.Hide) SetButton(name, false);
}

void QuickCardPanel::SetButton(const QString& name, bool visible)
{
    // Names other than the three buttons are ignored.
    if (name == QLatin1String("cmdYes")) mState.Yes = visible;
    else if (name == QLatin1String("cmdNo")) mState.No = visible;
    else if (name == QLatin1String("cmdNext")) mState.Next = visible;
}
