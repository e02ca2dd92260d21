/*
 * Checks a tool's arguments against a table of known options, each with the number of values it
 * takes, and stores option values and positional words. Parse must run before Has, Value, Values
 * or Positional have anything to return. Every error goes through Fail, which prints one prefixed
 * line and gives exit status 2.
 */
#include "tools/cli/CommandLine.h"

#include <cstdio>

cCommandLine::cCommandLine(QString program, QString usage, const QStringList& options)
    : m_program(std::move(program)), m_usage(std::move(usage))
{
    // The usage must end in a newline because --help writes it with fputs, which adds none.
    if (!m_usage.endsWith(QLatin1Char('\n'))) m_usage += QLatin1Char('\n');
    for (const QString& option : options) AddOption(option);
}

void cCommandLine::AddOption(const QString& name, int values)
{
    // QHash::insert replaces any earlier entry, so naming an option twice keeps the last count.
    m_known.insert(name, values);
}

bool cCommandLine::LooksLikeOption(const QString& word)
{
    // "-89.5,38.5" and "-5" are values (a coordinate, a bad count), not options.
    if (word.size() < 2 || !word.startsWith(QLatin1Char('-'))) return false;
    const QChar second = word.at(1);
    // A dash followed by a digit or a dot reads as a value, so "-5" and "-.5" are words. "-x" is
    // an option, and a lone "-" is a word.
    return !(second.isDigit() || second == QLatin1Char('.'));
}

int cCommandLine::Fail(const QString& message) const
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(m_program), qPrintable(message));
    return 2;
}

std::optional<int> cCommandLine::Parse(const QStringList& arguments, int minPositional, int maxPositional)
{
    // Help is looked for before anything else, so "--bogus --help" prints the usage and exits 0
    // instead of failing.
    for (const QString& word : arguments) {
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            std::fputs(qPrintable(m_usage), stdout);
            return 0;
        }
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (!LooksLikeOption(word)) {
            m_positional << word;
            continue;
        }
        // "--name=value" carries a value that may itself begin with "-".
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // Only one-value options accept the "=" form, so "--db=-x" stores ["-x"] under "--db". Any
        // other name falls through and the whole word is reported as unknown.
        if (equals > 0 && m_known.value(word.left(equals), 0) == 1) {
            m_values[word.left(equals)].append(QStringList{word.mid(equals + 1)});
            continue;
        }
        const auto known = m_known.constFind(word);
        if (known == m_known.constEnd()) return Fail(QStringLiteral("unknown option ") + word + QStringLiteral(" (see --help)"));
        QStringList values;
        for (int v = 0; v < *known; ++v) {
            // A value must exist and must not look like an option, so "--db --admin" fails with
            // "--db needs a value".
            if (i + 1 >= arguments.size() || LooksLikeOption(arguments[i + 1])) {
                return Fail(word + (*known == 1 ? QStringLiteral(" needs a value")
                                                 : QStringLiteral(" needs %1 values").arg(*known)));
            }
            values << arguments[++i];
        }
        // One list is stored per appearance. A switch appends an empty list, which still makes Has
        // true.
        m_values[word].append(values);
    }
    // With maxPositional 2 and three words, the third word (index 2) is the one named.
    if (m_positional.size() > maxPositional)
        return Fail(QStringLiteral("unexpected argument ") + m_positional.at(maxPositional) + QStringLiteral(" (see --help)"));
    if (m_positional.size() < minPositional) return Fail(QStringLiteral("missing argument (see --help)"));
    return std::nullopt;
}

QString cCommandLine::Value(const QString& name) const
{
    const auto it = m_values.constFind(name);
    // Gives empty text for an absent option and for a switch, whose stored list is empty.
    if (it == m_values.constEnd() || it->isEmpty() || it->last().isEmpty()) return QString();
    return it->last().first();
}

QStringList cCommandLine::Values(const QString& name) const
{
    QStringList all;
    for (const QStringList& one : m_values.value(name)) all << one;
    return all;
}

std::optional<long> cCommandLine::Count(const QString& what, const QString& text, long minimum) const
{
    bool ok = false;
    const long value = text.toLong(&ok);
    // With the default minimum of 1, "0" fails, and so does "12abc", which toLong rejects. The
    // error is printed here, and the caller gets no value.
    if (!ok || value < minimum) {
        Fail(QStringLiteral("%1 takes a whole number of at least %2, not '%3'").arg(what).arg(minimum).arg(text));
        return std::nullopt;
    }
    return value;
}

std::optional<long> cCommandLine::OptionCount(const QString& name, long fallback, long minimum) const
{
    // The fallback is returned as it is, without the minimum check.
    if (!Has(name)) return fallback;
    return Count(name, Value(name), minimum);
}

std::optional<double> cCommandLine::OptionNumber(const QString& name, double fallback) const
{
    if (!Has(name)) return fallback;
    bool ok = false;
    const double value = Value(name).toDouble(&ok);
    // The negated test also rejects NaN, which compares false with everything.
    if (!ok || !(value > 0.0)) {
        Fail(QStringLiteral("%1 takes a positive number, not '%2'").arg(name, Value(name)));
        return std::nullopt;
    }
    return value;
}
