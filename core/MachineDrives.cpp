/*
 * Builds the chooser's drive list: the home folder first, always marked ready, then each valid
 * mounted volume not yet listed.
 */
#include "core/MachineDrives.h"

#include <QDir>
#include <QStorageInfo>
#include <QStringList>

std::vector<MachineDrive> MachineDrives()
{
    std::vector<MachineDrive> drives;
    drives.push_back({QStringLiteral("Home (%1)").arg(QDir::homePath()), QDir::homePath(), true});
    QStringList seen{QDir::homePath()};
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid()) continue;
        const QString root = volume.rootPath();
        // seen starts with the home path, so a volume rooted there is not listed twice.
        if (seen.contains(root)) continue;
        seen << root;
        const QString name = volume.displayName();
        // A volume whose display name is its root path gets the bare root as its label.
        drives.push_back({name == root ? root : QStringLiteral("%1 (%2)").arg(name, root), root, volume.isReady()});
    }
    return drives;
}
