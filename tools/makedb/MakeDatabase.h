#pragma once
// Makes a ready tracking database: the shipped schema, the database password
// hash, the catalogue of reports and forms, and the first administrator.
#include <QString>

struct NewDatabaseSpec {
    QString path;            // the new file; an existing file is refused
    QString adminName;       // first administrator's user name
    QString adminPassword;   // stored in the form the login check accepts
    QString databasePassword;
};

// Returns "" on success, else what went wrong. A failed run leaves no file.
QString MakeDatabase(const NewDatabaseSpec& spec);
