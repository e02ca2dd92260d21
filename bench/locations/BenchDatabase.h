#pragma once
// The set-up both location benches share: settings in a temporary folder,
// message boxes answered Yes, and a database made as makedb makes it, open
// as goDatabase.
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "tools/makedb/MakeDatabase.h"

#include <QTemporaryDir>
#include <cstdio>

inline bool MakeBenchDatabase(const QTemporaryDir& dir, const char* tool)
{
    qputenv("ORVANE_CONFIG_DIR", dir.path().toLocal8Bit());
    SetMsgBoxHandler([](const QString&, int, const QString&) { return int(vbYes); });
    NewDatabaseSpec spec;
    spec.path = dir.filePath(QStringLiteral("tracking.db"));
    spec.adminName = QStringLiteral("bench");
    spec.adminPassword = QStringLiteral("bench");
    spec.databasePassword = kDefaultDBPassword;
    if (const QString error = MakeDatabase(spec); !error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", tool, qPrintable(error));
        return false;
    }
    gsDBFolder = dir.path() + QStringLiteral("/");
    gsDBName = QStringLiteral("tracking.db");
    goDatabase = std::make_shared<db::cDatabase>();
    return goDatabase->Open(spec.path, kDefaultDBPassword);
}
