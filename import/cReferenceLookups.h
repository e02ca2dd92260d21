#pragma once
// Whether a group, a branch or a state code is on file. The three small
// reference tables are read once per run, so a file of many lines costs no
// query per value; Refresh reads them again (before the writers run).
#include "platform/db/cDatabase.h"

#include <QSet>
#include <QString>

namespace pontera {

class cReferenceLookups {
public:
    explicit cReferenceLookups(db::cDatabase& database);
    bool Refresh();
    bool GroupExists(qint64 group) const;
    // -1: any branch at all.
    bool BranchExists(qint64 branch) const;
    // Trimmed and in capitals before it is looked up.
    bool StateCodeExists(const QString& code) const;

private:
    db::cDatabase& m_db;
    QSet<qint64> m_groups;
    QSet<qint64> m_branches;
    QSet<QString> m_states;
};

}  // namespace pontera
