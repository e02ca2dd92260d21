#pragma once
// The fixed texts of the help panel and the topic tree, read once from the
// help library's resources. The panel recognises a step by comparing the whole
// text shown with these, so they are kept character for character.
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

struct QuickCard {
    QString Topic;          // value of SelectedTopic
    QString Card;           // value of gsHelpCard while it runs
    QString Title;          // empty: the caption stays as it is
    QString Text;
    QStringList Buttons;    // buttons left visible; the others are hidden
    int PanelHeight = 0;    // twips; 0: unchanged
    int TextHeight = 0;
    bool InTree = false;
};

// One step routine: its text, bold, buttons, sizes and position.
struct HelpStep {
    QString Text;
    QString TextNoUnit;     // frmCommPortSettDetect only: the text for -1
    bool Bold = false;
    bool Append = false;    // add to the text shown instead of replacing it
    QStringList Show;
    QStringList Hide;
    int PanelHeight = 0;    // twips; 0: unchanged
    int TextHeight = 0;
    int Left = -1;          // twips; -1: unchanged
    int Top = -1;
};

// A row of the step dispatcher UpdateTxtHelp: either a text or a routine.
struct HelpUpdate {
    QStringList Cards;
    QString Step;
    QString Routine;
    QString Text;
    bool Bold = false;
    QStringList Hide;
};

struct HelpTreeNode {
    QString Parent;  // empty: top level
    QString Key;
    QString Text;
    bool Leaf = false;
};

struct HelpTreeLeaf {
    QString Text;
    QString Topic;
};

class HelpTexts {
public:
    // The program's texts (read on first use).
    static const HelpTexts& Get();

    QString Caption;                      // the panel's own caption
    QString Connection, Added, Port, Cable, Power, UnitMenu, RealTimePrefix, RealTimeMenu;
    std::vector<QuickCard> Cards;
    std::vector<HelpUpdate> Updates;
    std::map<QString, HelpStep> Steps;

    QString TreeCaption;
    std::vector<HelpTreeNode> TreeNodes;
    std::vector<HelpTreeLeaf> TreeLeaves;

    const QuickCard* FindCard(const QString& topic) const;
    // The step of that routine; an empty step for an unknown name.
    const HelpStep& Step(const QString& routine) const;

    // Reads the two content files; false when one is missing or malformed.
    bool Read(const QString& quickCardsPath, const QString& treePath);
};
