#pragma once
// The proof that pontera was started by orvane. Orvane writes a single-use
// random token into an owner-only file in the settings folder and hands the
// same token to the pontera process it starts through the environment;
// pontera redeems it (compares, then deletes the file). A launch without a
// redeemed token is not trusted with the user id of its command line.
#include <QByteArray>
#include <QString>

// Environment variable that carries the token to pontera.
inline constexpr char kLaunchTokenVariable[] = "PONTERA_LAUNCH_TOKEN";

// The token file beside the settings files.
QString LaunchTokenPath();

// Writes a fresh token (mode 0600, replacing any old file) and returns it as
// hex text; empty when it could not be written (error tells why).
QByteArray IssueLaunchToken(QString* error = nullptr);

// True when offered equals the stored token. The file is deleted whenever
// one is offered, match or not, so a token serves once. A file that is not
// a plain file of ours, or that others may read, is refused.
bool RedeemLaunchToken(const QByteArray& offered);

// Removes a token nobody redeemed (the launched program failed early).
void WithdrawLaunchToken();
