#pragma once
// Which entry of an editable combo box stands chosen, told apart from a text
// typed into it. Qt selects the first entry whose text matches the typed
// text (letter case aside) once the edit finishes; that is no choice, since
// two entries may share a text. An entry counts as chosen when the user
// picked it from the list (mouse or keys) or the program showed it, and
// nothing was typed over it since.
#include <QObject>
#include <QVariant>
#include <optional>

class QComboBox;

class cComboPick : public QObject {
public:
    // box must be editable; its line edit is replaced by one that says when
    // an edit is being finished. Owned by the box.
    explicit cComboPick(QComboBox* box);

    // The item data of the chosen entry while the box still shows its text;
    // nullopt for a typed text or no entry.
    std::optional<QVariant> Chosen() const;
    // The program shows entry index (-1: none) as the chosen one.
    void Show(int index);

private:
    QComboBox* m_box;
    bool m_chosen = false;
};
