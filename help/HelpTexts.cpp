/*
 * Loads the help panel's texts from two JSON resources. The quick-card file supplies the caption,
 * the fixed texts, the cards, the update rows and the named steps; the tree file supplies the tree
 * caption, nodes and leaves. Get reads them once into a function-static object that lives for the
 * whole program, and lookups by topic or routine name search that object.
 */
#include "help/HelpTexts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace {

// Texts are stored as pieces (lines and line breaks apart) so that the file
// reads like the panel shows them.
QString Joined(const QJsonValue& value)
{
    // A text of three pieces "Yes", " or ", "No" becomes "Yes or No"; a value that is neither a
    // string nor an array gives an empty string.
    if (value.isString()) return value.toString();
    QString text;
    for (const QJsonValue& piece : value.toArray()) text += piece.toString();
    return text;
}

QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    // Elements that are not strings become empty strings, so the list keeps its length.
    for (const QJsonValue& v : value.toArray()) list << v.toString();
    return list;
}

std::optional<QJsonObject> ReadObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Returns nothing for a file that cannot be opened, a parse error, or a root that is not an
    // object.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace

const HelpTexts& HelpTexts::Get()
{
    // Initialised once, on the first call. Read's result is ignored here, so a missing or
    // malformed resource leaves every text and list empty.
    static const HelpTexts texts = [] {
        HelpTexts t;
        t.Read(QStringLiteral(":/help/content/quickcards.json"), QStringLiteral(":/help/content/tree.json"));
        return t;
    }();
    return texts;
}

bool HelpTexts::Read(const QString& quickCardsPath, const QString& treePath)
{
    const auto cards = ReadObject(quickCardsPath);
    const auto tree = ReadObject(treePath);
    // Both files are checked before anything is assigned, so a failure leaves the object
    // untouched.
    if (!cards || !tree) return false;

    Caption = cards->value("caption").toString();
    const QJsonObject fixed = cards->value("fixed").toObject();
    Connection = fixed.value("connection").toString();
    Added = fixed.value("added").toString();
    Port = fixed.value("port").toString();
    Cable = fixed.value("cable").toString();
    Power = fixed.value("power").toString();
    UnitMenu = fixed.value("unitMenu").toString();
    RealTimePrefix = fixed.value("realTimePrefix").toString();
    RealTimeMenu = fixed.value("realTimeMenu").toString();

    for (const QJsonValue& v : cards->value("cards").toArray()) {
        const QJsonObject o = v.toObject();
        // Keys absent from the JSON yield empty strings and lists, false, and 0 for the heights,
        // which the panel treats as unchanged.
        Cards.push_back({o.value("topic").toString(), o.value("card").toString(), o.value("title").toString(),
                         Joined(o.value("text")), Strings(o.value("buttons")), o.value("panelHeight").toInt(),
                         o.value("textHeight").toInt(), o.value("tree").toBool()});
    }
    for (const QJsonValue& v : cards->value("updates").toArray()) {
        const QJsonObject o = v.toObject();
        Updates.push_back({Strings(o.value("cards")), o.value("step").toString(), o.value("routine").toString(),
                           Joined(o.value("text")), o.value("bold").toBool(), Strings(o.value("hide"))});
    }
    const QJsonObject steps = cards->value("steps").toObject();
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        HelpStep s;
        s.Text = Joined(o.value("text"));
        s.TextNoUnit = Joined(o.value("textNoUnit"));
        s.Bold = o.value("bold").toBool();
        s.Append = o.value("append").toBool();
        s.Show = Strings(o.value("show"));
        s.Hide = Strings(o.value("hide"));
        s.PanelHeight = o.value("panelHeight").toInt();
        s.TextHeight = o.value("textHeight").toInt();
        // Left and top default to -1, which Apply reads as no move.
        s.Left = o.value("left").toInt(-1);
        s.Top = o.value("top").toInt(-1);
        Steps[it.key()] = s;
    }

    TreeCaption = tree->value("caption").toString();
    for (const QJsonValue& v : tree->value("nodes").toArray()) {
        const QJsonObject o = v.toObject();
        TreeNodes.push_back({o.value("parent").toString(), o.value("key").toString(), o.value("text").toString(),
                             o.value("leaf").toBool()});
    }
    for (const QJsonValue& v : tree->value("leaves").toArray()) {
        const QJsonObject o = v.toObject();
        TreeLeaves.push_back({o.value("text").toString(), o.value("topic").toString()});
    }
    return true;
}

const QuickCard* HelpTexts::FindCard(const QString& topic) const
{
    // The first card with that topic wins; nullptr when none matches.
    for (const QuickCard& c : Cards)
        if (c.Topic == topic) return &c;
    return nullptr;
}

const HelpStep& HelpTexts::Step(const QString& routine) const
{
    // A shared empty step lets callers read the fields of an unknown routine without a null check.
    static const HelpStep none;
    const auto it = Steps.find(routine);
    return it == Steps.end() ? none : it->second;
}
