/*
 * Provides a modal dialog that turns two typed place descriptions, or the map's last two clicks,
 * into a route on the map. FindPlace resolves each text through cMapSearch. Plan and UseClicks
 * then ask cStreetMap to route and fill the read-only text box with the route's length and turns,
 * or with its error. The dialog owns no route state: the route stays in the map, and the dialog
 * reads it back from CurrentRoute right after RouteBetween.
 */
#include "platform/streetmap/cRouteDialog.h"

#include "platform/streetmap/cStreetMap.h"
#include "platform/windowrules/WindowRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace streetmap {

// Widgets are parented to the dialog, so Qt deletes them with it. Close is wired to reject, and
// the Plan Route button runs Plan.
cRouteDialog::cRouteDialog(cStreetMap& map, const QString& title, const QString& caption, QWidget* parent)
    : QDialog(parent), mMap(map)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* form = new QFormLayout;
    mFrom = new QLineEdit(this);
    mTo = new QLineEdit(this);
    mFrom->setPlaceholderText(tr("house number and street, street, or city"));
    mTo->setPlaceholderText(tr("house number and street, street, or city"));
    form->addRow(tr("From:"), mFrom);
    form->addRow(tr("To:"), mTo);
    layout->addLayout(form);
    auto* clicks = new QPushButton(tr("Use the last two points clicked on the map"), this);
    // The clicks button is enabled only if the map holds exactly two clicks when the dialog opens;
    // its state is not refreshed later.
    clicks->setEnabled(map.LastClicks().size() == 2);
    layout->addWidget(clicks);
    mTurns = new QPlainTextEdit(this);
    mTurns->setReadOnly(true);
    layout->addWidget(mTurns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* plan = buttons->addButton(tr("&Plan Route"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(plan, &QPushButton::clicked, this, &cRouteDialog::Plan);
    connect(clicks, &QPushButton::clicked, this, &cRouteDialog::UseClicks);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter from the start or the destination plans the route.
    InstallWindowRules(this, {buttons->button(QDialogButtonBox::Close)});
    plan->setDefault(true);
    resize(420, 420);
}

// Text after the first comma is taken as the city. For example, "12 Oak Street, Millford" searches
// "12 Oak Street" with city "Millford". Each search asks for one hit, and the tries run in order
// until one finds something: an exact place name, the numbered street, the whole text as a street,
// and finally the whole text as a place.
std::optional<MapFound> cRouteDialog::FindPlace(const MapDataList& data, const QString& text)
{
    const cMapSearch search(data);
    QString t = text.trimmed();
    QString city;
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        city = t.mid(comma + 1).trimmed();
        t = t.left(comma).trimmed();
    }
    // Splits a leading house number, with one optional letter, from the street. For example, "12B
    // Elm Road" gives "12B" and "Elm Road"; "Elm Road" does not match.
    static const QRegularExpression numbered(QStringLiteral("^(\\d+[A-Za-z]?)\\s+(.+)$"));
    const auto m = numbered.match(t);
    // A place of exactly that name wins over a street that contains it
    // ("Pine Hollow" is the village, not Pine Hollow Road).
    std::vector<MapFound> hits = search.FindCity(t, 1);
    // The exact-name shortcut applies only without a city part. With "Pine Hollow, Millford" the
    // street search is tried first.
    if (!hits.empty() && hits.front().Label.compare(t, Qt::CaseInsensitive) == 0 && city.isEmpty()) return hits.front();
    hits.clear();
    if (m.hasMatch()) hits = search.FindStreet(m.captured(2), m.captured(1), city, 1);
    // If the numbered search finds nothing, or there was no number, the whole text including any
    // number is tried as a street name.
    if (hits.empty()) hits = search.FindStreet(t, QString(), city, 1);
    if (hits.empty()) hits = search.FindCity(t, 1);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// Both ends are resolved before any routing, so a missing place leaves the map's current route
// untouched.
void cRouteDialog::Plan()
{
    const auto from = FindPlace(mMap.Data(), mFrom->text());
    const auto to = FindPlace(mMap.Data(), mTo->text());
    if (!from || !to) {
        // When neither place is found, only the start is reported.
        mTurns->setPlainText(!from ? tr("The start cannot be found.") : tr("The destination cannot be found."));
        return;
    }
    // The route is drawn on the map. Its length and turn list are read back from the map rather
    // than returned here.
    mMap.RouteBetween(from->X, from->Y, to->X, to->Y);
    const MapRoute& r = mMap.CurrentRoute();
    mTurns->setPlainText(r.Found ? tr("From %1 to %2: %3\n\n%4").arg(from->Label, to->Label, cRouter::FormatMiles(r.Miles), r.Turns.join(QLatin1Char('\n')))
                                 : r.Error);
}

// Checks the count again because the clicks are read fresh from the map, not from the state that
// enabled the button.
void cRouteDialog::UseClicks()
{
    const QList<QPointF> clicks = mMap.LastClicks();
    if (clicks.size() != 2) return;
    mMap.RouteBetween(clicks[0].x(), clicks[0].y(), clicks[1].x(), clicks[1].y());
    const MapRoute& r = mMap.CurrentRoute();
    mTurns->setPlainText(r.Found ? tr("Length: %1\n\n%2").arg(cRouter::FormatMiles(r.Miles), r.Turns.join(QLatin1Char('\n'))) : r.Error);
}

} // namespace streetmap

#include "moc_cRouteDialog.cpp"
