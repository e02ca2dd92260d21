/*
 * Replaces an editable combo box's line edit with one that flags when an edit is being finished,
 * so that activated fired by Qt's text matching is not taken as a pick. m_chosen is set by a list
 * pick or Show and cleared by any user edit; Chosen then checks it against the current index and
 * text.
 */
#include "core/ComboPick.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {
// While it finishes an edit (focus leaving, Enter), the combo box may select
// an entry matching the text: that selection is the typed text, not a pick.
class FinishingLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool Finishing() const { return m_finishing; }

protected:
    void focusOutEvent(QFocusEvent* e) override
    {
        // The base handler may finish the edit and make the box emit activated; the flag marks
        // that activation as no pick and is restored on return.
        const QScopedValueRollback<bool> finishing(m_finishing, true);
        QLineEdit::focusOutEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // An outer true flag is kept; Return or Enter sets it, and other keys leave it as it was.
        const QScopedValueRollback<bool> finishing(m_finishing, m_finishing || enter);
        QLineEdit::keyPressEvent(e);
    }

private:
    bool m_finishing = false;
};
}  // namespace

cComboPick::cComboPick(QComboBox* box) : QObject(box), m_box(box)
{
    auto* edit = new FinishingLineEdit(box);
    box->setLineEdit(edit);
    connect(box, &QComboBox::activated, this, [this, edit](int) { m_chosen = !edit->Finishing(); });
    connect(edit, &QLineEdit::textEdited, this, [this] { m_chosen = false; });
}

std::optional<QVariant> cComboPick::Chosen() const
{
    const int index = m_box->currentIndex();
    if (!m_chosen || index < 0) return std::nullopt;
    // Comparing the texts, ignoring blanks at either end, also rejects a text changed without
    // textEdited, such as one the program set.
    if (m_box->itemText(index).trimmed() != m_box->currentText().trimmed()) return std::nullopt;
    return m_box->itemData(index);
}

void cComboPick::Show(int index)
{
    m_box->setCurrentIndex(index);
    // Show(-1) clears the choice.
    m_chosen = index >= 0;
}
