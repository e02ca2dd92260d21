/*
 * A modal search dialog over one map. The constructor builds a name box (plus house-number and
 * city boxes in street mode), a Search button, a result list and Go To/Cancel buttons. Search asks
 * a cMapSearch built on the map's data for matches and keeps them in mFound in list-row order, so
 * a row is an index into mFound. Editing any box clears both, so Go, which needs a valid row,
 * searches again instead of jumping to an old match. Once a row is valid, Go narrows the view if
 * needed, marks the match and closes the dialog as accepted.
 */
#include "platform/streetmap/cFindDialog.h"

#include "platform/streetmap/cStreetMap.h"
#include "platform/windowrules/WindowRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace streetmap {

cFindDialog::cFindDialog(cStreetMap& map, eMode mode, QWidget* parent) : QDialog(parent), mMap(map), mMode(mode)
{
    setWindowTitle(mode == eMode::City ? tr("Find City") : tr("Find Street"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mName = new QLineEdit(this);
    form->addRow(mode == eMode::City ? tr("City:") : tr("Street:"), mName);
    // mHouse and mCity stay null in city mode; Search reads them only in street mode, and the
    // textEdited loop below skips null boxes.
    if (mode == eMode::Street) {
        mHouse = new QLineEdit(this);
        mCity = new QLineEdit(this);
        form->addRow(tr("House number (optional):"), mHouse);
        form->addRow(tr("City (optional):"), mCity);
    }
    layout->addLayout(form);
    auto* search = new QPushButton(tr("&Search"), this);
    layout->addWidget(search);
    mResults = new QListWidget(this);
    layout->addWidget(mResults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* go = buttons->button(QDialogButtonBox::Ok);
    go->setText(tr("&Go To"));
    layout->addWidget(buttons);
    connect(search, &QPushButton::clicked, this, &cFindDialog::Search);
    connect(mResults, &QListWidget::itemDoubleClicked, this, &cFindDialog::Go);
    connect(buttons, &QDialogButtonBox::accepted, this, &cFindDialog::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Results of an older text are not offered: Go To searches the new one.
    for (QLineEdit* box : {mName, mHouse, mCity})
        if (box) connect(box, &QLineEdit::textEdited, this, &cFindDialog::ForgetResults);
    // Enter from a box or the results is Go To: it searches first, and goes
    // to the result chosen once there are results.
    InstallWindowRules(this, {buttons->button(QDialogButtonBox::Cancel)});
    go->setDefault(true);
    resize(380, 340);
}

void cFindDialog::Search()
{
    const cMapSearch search(mMap.Data());
    // City mode passes only the name; street mode also passes the optional house and city texts,
    // which are empty when left blank.
    mFound = mMode == eMode::City ? search.FindCity(mName->text())
                                  : search.FindStreet(mName->text(), mHouse->text(), mCity->text());
    mResults->clear();
    for (const MapFound& f : mFound) mResults->addItem(f.Label);
    // The "Nothing found." row has no entry in mFound, so choosing it and pressing Go To runs
    // Search again rather than going anywhere. With matches, row 0 is preselected so Enter goes to
    // the first one.
    if (mFound.empty()) mResults->addItem(tr("Nothing found."));
    else mResults->setCurrentRow(0);
}

void cFindDialog::ForgetResults()
{
    mFound.clear();
    mResults->clear();
}

void cFindDialog::Go()
{
    const int row = mResults->currentRow();
    // No row selected (-1), the placeholder row, or a list emptied by editing: search instead and
    // leave the dialog open.
    if (row < 0 || row >= static_cast<int>(mFound.size())) {
        Search();
        return;
    }
    const MapFound& f = mFound[static_cast<size_t>(row)];
    // Zooms in only when the view is wider than the mode's limit. A street found from a 30-mile
    // view is shown 1 mile wide, and a city found from a 50-mile view is shown 5 miles wide;
    // narrower views keep their width.
    if (mMap.ViewWidthMiles() > 2.0 && mMode == eMode::Street) mMap.SetViewWidthMiles(1.0);
    if (mMap.ViewWidthMiles() > 10.0 && mMode == eMode::City) mMap.SetViewWidthMiles(5.0);
    mMap.MarkFound(f.X, f.Y, f.Label);
    accept();
}

} // namespace streetmap

#include "moc_cFindDialog.cpp"
