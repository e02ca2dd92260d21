#pragma once
// Text helpers the HTML writers of cXMLreport share.
#include "core/LineBreaks.h"
#include "core/NumberText.h"
#include "platform/xmldom/XmlDom.h"
#include "reports/cXMLreport.h"

#include <QString>

namespace xmlreport {

// A value as it goes into the page: &, <, > and " escaped; the writers'
// own markup is never passed through here.
using xmldom::Escaped;

// A field's value as printed: empty for Null, doubles as decimal text to 15
// significant digits.
inline QString TextOfValue(const QVariant& v)
{
    if (!v.isValid() || cXMLreport::IsNull(v)) return QString();
    if (v.typeId() == QMetaType::Double) return orv::PlainNumberText(v.toDouble());
    return v.toString();
}

}  // namespace xmlreport
