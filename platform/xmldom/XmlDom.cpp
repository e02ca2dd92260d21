/*
 * Holds a small XML tree in memory, builds it from text and writes it back as text. A cDocument
 * owns its root, each cElement owns its children through unique_ptr, and attributes sit in a
 * vector in the order they were first set. LoadXml builds a new tree with a stack of open elements
 * and puts it in place only after the whole parse succeeds. ToXml walks the tree depth first
 * through Write, escaping attribute values and text.
 */
#include "platform/xmldom/XmlDom.h"

#include <QXmlStreamReader>

namespace xmldom {

cElement* cElement::Child(int position) const
{
    if (position < 0 || position >= ChildCount()) return nullptr;
    return m_children[size_t(position)].get();
}

cElement* cElement::AppendChild(const QString& name)
{
    m_children.push_back(std::make_unique<cElement>(name));
    // Children are held by unique_ptr, so this pointer stays valid when later appends grow the
    // vector; it dies only with the child's removal or its parent.
    return m_children.back().get();
}

bool cElement::RemoveChild(int position)
{
    if (position < 0 || position >= ChildCount()) return false;
    // Destroys the child's whole subtree; every later child moves down one position.
    m_children.erase(m_children.begin() + position);
    return true;
}

void cElement::SetAttribute(const QString& name, const QString& value)
{
    // The first match keeps its position, so AttributeNameAt indexes stay stable across
    // replacements.
    for (auto& a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.emplace_back(name, value);
}

bool cElement::HasAttribute(const QString& name) const
{
    for (const auto& a : m_attributes)
        if (a.first == name) return true;
    return false;
}

QString cElement::Attribute(const QString& name) const
{
    for (const auto& a : m_attributes)
        if (a.first == name) return a.second;
    return QString();
}

bool cElement::SetAttributeAt(int position, const QString& value)
{
    if (position < 0 || position >= AttributeCount()) return false;
    m_attributes[size_t(position)].second = value;
    return true;
}

bool IsXmlName(const QString& name)
{
    if (name.isEmpty()) return false;
    const QChar first = name.front();
    // A digit, '-' or '.' may follow but not lead: "a-1" passes, "1a" and "-a" fail.
    if (!(first.isLetter() || first == QLatin1Char('_') || first == QLatin1Char(':'))) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('-')
              || c == QLatin1Char('.')))
            return false;
    return true;
}

bool cDocument::CreateRoot(const QString& name)
{
    if (!IsXmlName(name)) return false;
    m_root = std::make_unique<cElement>(name);
    return true;
}

bool cDocument::LoadXml(const QString& text)
{
    m_root.reset();
    QXmlStreamReader reader(text);
    std::unique_ptr<cElement> root;
    // The innermost open element is at the back and is the parent of the next start tag.
    std::vector<cElement*> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            cElement* e;
            if (open.empty()) {
                // A second top-level element fails the load; m_root was already cleared above.
                if (root) return false;
                root = std::make_unique<cElement>(reader.name().toString());
                e = root.get();
            } else {
                e = open.back()->AppendChild(reader.name().toString());
            }
            for (const QXmlStreamAttribute& a : reader.attributes())
                e->SetAttribute(a.qualifiedName().toString(), a.value().toString());
            open.push_back(e);
        } else if (reader.isEndElement()) {
            open.pop_back();
        } else if (reader.isCharacters() && !open.empty()) {
            // All character runs of an element, whitespace included, are joined into one string.
            // Write puts that text before the children, so "<a>x<b/>y</a>" comes back as
            // "<a>xy<b/></a>".
            open.back()->SetText(open.back()->Text() + reader.text().toString());
        }
    }
    // A document cut off before its end also shows up here as a reader error.
    if (reader.hasError() || !root) return false;
    m_root = std::move(root);
    return true;
}

QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // Write always quotes attribute values with double quotes, so an apostrophe needs no
        // entity.
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

void Write(const cElement& e, QString& out)
{
    out += QLatin1Char('<') + e.Name();
    for (int i = 0; i < e.AttributeCount(); ++i)
        out += QLatin1Char(' ') + e.AttributeNameAt(i) + QStringLiteral("=\"") + Escaped(e.AttributeValueAt(i))
               + QLatin1Char('"');
    // An element with no children and no text is written self-closing, for example "<a x=\"1\"/>".
    if (e.ChildCount() == 0 && e.Text().isEmpty()) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>') + Escaped(e.Text());
    for (int i = 0; i < e.ChildCount(); ++i) Write(*e.Child(i), out);
    out += QStringLiteral("</") + e.Name() + QLatin1Char('>');
}

}  // namespace

QString cDocument::ToXml() const
{
    QString out;
    // A document with no root gives an empty string.
    if (m_root) Write(*m_root, out);
    return out;
}

}  // namespace xmldom
