/*
 * Holds the group IDs, branch numbers and state abbreviations on file as in-memory sets, so
 * checking a value needs no query. Each Refresh clears all three sets and fills them again from
 * one query per table.
 */
#include "import/cReferenceLookups.h"

namespace pontera {

cReferenceLookups::cReferenceLookups(db::cDatabase& database) : m_db(database)
{
    Refresh();
}

bool cReferenceLookups::Refresh()
{
    m_groups.clear();
    m_branches.clear();
    m_states.clear();
    bool ok = true;
    // Runs one query and hands each row to take. A failed prepare or an unfinished statement makes
    // Refresh return false. The sets read so far are kept, and a later successful query does not
    // set ok back to true.
    const auto read = [&](const char* sql, const std::function<void(db::cStatement&)>& take) {
        auto st = m_db.Prepare(QString::fromLatin1(sql));
        if (!st) {
            ok = false;
            return;
        }
        while (st->Step()) take(*st);
        ok = ok && st->Done();
    };
    read("SELECT UniqueID FROM Extra2 WHERE UniqueID IS NOT NULL", [this](db::cStatement& s) { m_groups.insert(s.ColumnInt64(0)); });
    read("SELECT BranchNumber FROM BranchInfo WHERE BranchNumber IS NOT NULL",
         [this](db::cStatement& s) { m_branches.insert(s.ColumnInt64(0)); });
    read("SELECT PomvarAbbreviation FROM StatesAndProvinces WHERE PomvarAbbreviation IS NOT NULL",
         [this](db::cStatement& s) { m_states.insert(s.ColumnText(0).toUpper()); });
    return ok;
}

bool cReferenceLookups::GroupExists(qint64 group) const
{
    return m_groups.contains(group);
}

bool cReferenceLookups::BranchExists(qint64 branch) const
{
    // With -1 the question is whether any branch at all is on file; an empty table answers false.
    return branch == -1 ? !m_branches.isEmpty() : m_branches.contains(branch);
}

bool cReferenceLookups::StateCodeExists(const QString& code) const
{
    return m_states.contains(code.trimmed().toUpper());
}

}  // namespace pontera
