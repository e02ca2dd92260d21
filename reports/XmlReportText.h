#pragma once
// Text helpers the HTML writers of cXMLreport share.
#include "platform/xmldom/XmlDom.h"

#include <QString>

namespace xmlreport {

inline const QString kCRLF = QStringLiteral("\r\n");

// A value as it goes into the page: &, <, > and " escaped; the writers'
// own markup is never passed through here.
using xmldom::Escaped;

}  // namespace xmlreport
