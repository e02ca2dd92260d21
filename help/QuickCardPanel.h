#pragma once
// The help panel without its window: the text, caption, bold flag, buttons,
// sizes and place the panel shows, and every rule that changes them (card
// loading, the Yes, No and Next buttons, the step dispatcher, the step
// routines, the resize rule). Sizes and places are in twips. The buttons
// decide by comparing the text stored here, never a text read back from a
// widget. The panel window mirrors this state.
#include "help/HelpTexts.h"

#include <QString>
#include <functional>

struct PanelState {
    QString Caption;
    QString Text;
    bool Bold = false;
    bool Yes = true, No = true, Next = true;
    // Outer size of the panel (title bar and borders included).
    int PanelWidth = 4365, PanelHeight = 2040;
    int TextWidth = 4215, TextHeight = 1215;
    int Left = -1, Top = -1;  // -1: left to the window system
    bool Visible = false;
};

class QuickCardPanel {
public:
    explicit QuickCardPanel(const HelpTexts& texts = HelpTexts::Get());

    const PanelState& State() const { return mState; }

    // Called when the panel must go away (ClearFrmHelp); the window unloads.
    std::function<void()> OnUnload;
    // Called by Legend, the one routine that shows the panel; hides the tree.
    std::function<void()> OnLegendShow;

    // A freshly loaded panel: its caption, empty text, all buttons, first size.
    void Reset();
    // Bold on, then the card of that topic (a topic of no card changes nothing).
    void LoadQuickCard(const QString& selectedTopic);

    void PressYes();
    void PressNo();
    void PressNext(const QString& selectedTopic);

    void UpdateTxtHelp(const QString& step);
    void ClearFrmHelp();
    void ResizeBox();
    void ShowRealTimeMenuSteps();

    // Resize rule: run whenever the panel's size changes.
    void Resize(int width, int height);
    void SetPanelHeight(int height) { Resize(mState.PanelWidth, height); }
    void MoveTo(int left, int top);
    void SetVisible(bool visible) { mState.Visible = visible; }

    // One step routine by its name (all but the three below).
    void RunStep(const QString& routine);
    void frmCommPortSettDetect(int result);
    // Screen size in twips.
    void Legend(int screenWidth, int screenHeight);
    void frmDownloadCmdExit() { mState.Visible = false; }

private:
    void Apply(const HelpStep& step, const QString& text);
    void SetButton(const QString& name, bool visible);

    const HelpTexts& mTexts;
    PanelState mState;
};
