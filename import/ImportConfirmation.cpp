#include "import/ImportConfirmation.h"

#include <algorithm>

namespace pontera {

namespace {
QString Quoted(const QString& text)
{
    return QStringLiteral("''") + text.trimmed() + QStringLiteral("''");
}
}  // namespace

QString CheckedFieldsText(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) quoted << QStringLiteral("''") + n + QStringLiteral("''");
    return quoted.join(QStringLiteral(" , "));
}

QString LocationConfirmationView(const QString& checkedNames, const std::vector<LocationImportRecord>& rows,
                                 const std::vector<LocationField>& carried)
{
    const QString br = QStringLiteral("\r\n");
    QString view = QStringLiteral("End of File Scanning.") + br + QStringLiteral("Several Records are shown for final confirmation:")
                   + br + checkedNames;
    const auto has = [&](LocationField f) { return std::find(carried.begin(), carried.end(), f) != carried.end(); };
    const size_t n = std::min<size_t>(rows.size(), 10);
    for (size_t k = 0; k < n; ++k) {
        const LocationImportRecord& r = rows[k];
        QStringList values;
        if (has(LocationField::BranchNumber)) values << QString::number(r.BranchNumber);
        if (has(LocationField::LocationName)) values << Quoted(r.LocationName);
        if (has(LocationField::Address1)) values << Quoted(r.Address1);
        if (has(LocationField::Address2)) values << Quoted(r.Address2);
        if (has(LocationField::City)) values << Quoted(r.City);
        if (has(LocationField::State)) values << Quoted(r.State);
        if (has(LocationField::ZipCode)) values << Quoted(r.ZipCode);
        if (has(LocationField::Longitude)) values << QString::number(r.Longitude, 'g', 15);
        if (has(LocationField::Latitude)) values << QString::number(r.Latitude, 'g', 15);
        view += br + values.join(QStringLiteral(" , "));
    }
    return view + br + QStringLiteral("e.t.c.");
}

}  // namespace pontera
