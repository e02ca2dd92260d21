#pragma once
// "About Box": product, version, build date of the program file and credits.
#include <QDialog>

class QLabel;
class RecordsHost;

// The panel's text, lines separated by a single CR: an empty first line,
// name and version, the date and time of the program file systemPath +
// "orvane" and an empty line (both left out when the file is missing), then
// the credit lines.
QString FillAppInfo(int major, int minor, int revision, const QString& systemPath);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(RecordsHost& host, QWidget* parent = nullptr);
    // The text as FillAppInfo built it (CR-separated).
    QString AppInfo() const { return m_appInfo; }

private:
    RecordsHost& m_host;
    QString m_appInfo;
    QLabel* lblAppInfo;
};
