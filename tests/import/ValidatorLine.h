#pragma once
// Runs one data line through a row validator: the first code that is not 0
// ends it, as the line handler does.
#include "import/FieldChecks.h"

#include <QStringList>
#include <utility>

template <typename Validator, typename Row, typename Fields>
std::pair<int, Row> RunValidatorLine(Validator& validator, const Fields& fields, const QStringList& required,
                                     const QStringList& values, pontera::CheckReport& report)
{
    validator.SetSelectedFields(fields);
    validator.SetRequiredFields(required);
    Row row;
    validator.StartLine(&row);
    int code = 0;
    for (const QString& value : values) {
        code = validator.ValidateValue(value);
        report = validator.Report();
        if (code) break;
    }
    return {code, row};
}
