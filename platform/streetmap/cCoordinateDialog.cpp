/*
 * A dialog that asks for a latitude and a longitude as text. Its OK button runs Accept, which
 * parses both boxes with cMapSearch::ParseCoordinates. If they do not read, the dialog stays open
 * with a message; if they do, the parsed result is stored in mResult and the dialog closes as
 * accepted.
 */
#include "platform/streetmap/cCoordinateDialog.h"

#include "platform/streetmap/cMapSearch.h"
#include "platform/windowrules/WindowRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace streetmap {

cCoordinateDialog::cCoordinateDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Go to Coordinates"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mLatitude = new QLineEdit(this);
    mLatitude->setPlaceholderText(tr("e.g. 38.6270 or 38 37 37 N"));
    mLongitude = new QLineEdit(this);
    mLongitude->setPlaceholderText(tr("e.g. -90.1994 or 90 11 58 W"));
    form->addRow(tr("Latitude:"), mLatitude);
    form->addRow(tr("Longitude:"), mLongitude);
    layout->addLayout(form);
    mMessage = new QLabel(tr("Decimal degrees (west and south negative), or degrees, minutes and seconds with N, S, E, W."), this);
    mMessage->setWordWrap(true);
    layout->addWidget(mMessage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK goes to Accept rather than straight to accept, so unreadable text keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &cCoordinateDialog::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter from either box reads the coordinates.
    InstallWindowRules(this, {buttons->button(QDialogButtonBox::Cancel)});
    // Makes Enter press OK, which runs Accept.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

void cCoordinateDialog::Accept()
{
    // Each attempt overwrites mResult, so after a failed try it holds nothing.
    mResult = cMapSearch::ParseCoordinates(mLatitude->text(), mLongitude->text());
    if (!mResult) {
        mMessage->setText(tr("These coordinates cannot be read. Use decimal degrees, for example 38.6270 and -90.1994."));
        return;
    }
    accept();
}

} // namespace streetmap

#include "moc_cCoordinateDialog.cpp"
