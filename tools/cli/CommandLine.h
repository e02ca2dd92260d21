#pragma once
// The command line of the suite's tools and benchmarks, read one way: --help
// prints the usage on standard output (exit status 0); an unknown option, a
// missing value, a stray argument or a count that is not a positive whole
// number is one line on standard error, "<tool>: <what>", and exit status 2.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class cCommandLine {
public:
    // options: the known options that take one value each.
    cCommandLine(QString program, QString usage, const QStringList& options = {});

    // A known option and how many values follow it (0: a switch). A value
    // beginning with "-" is given as "--name=value".
    void AddOption(const QString& name, int values = 1);
    // Reads the arguments after the program name. Empty: go on. Otherwise
    // the exit status, after the usage (--help) or the error was printed.
    std::optional<int> Parse(const QStringList& arguments, int minPositional = 0, int maxPositional = 0);

    bool Has(const QString& name) const { return m_values.contains(name); }
    // The first value of the option's last appearance ("" when absent).
    QString Value(const QString& name) const;
    // Every value of every appearance, in order.
    QStringList Values(const QString& name) const;
    const QStringList& Positional() const { return m_positional; }

    // The option's value (or the text given) as a count of at least minimum;
    // prints the error and gives nothing otherwise.
    std::optional<long> Count(const QString& what, const QString& text, long minimum = 1) const;
    std::optional<long> OptionCount(const QString& name, long fallback, long minimum = 1) const;
    // A positive number (not only whole) for the option; the fallback when absent.
    std::optional<double> OptionNumber(const QString& name, double fallback) const;

    // Prints "<tool>: <message>" on standard error; returns 2.
    int Fail(const QString& message) const;
    const QString& Usage() const { return m_usage; }

private:
    static bool LooksLikeOption(const QString& word);
    QString m_program;
    QString m_usage;
    QHash<QString, int> m_known;
    QHash<QString, QList<QStringList>> m_values;
    QStringList m_positional;
};
