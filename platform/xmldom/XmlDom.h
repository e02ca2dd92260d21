#pragma once
// A small XML DOM of elements and attributes that keeps creation order:
// children in the order they were appended, attributes in the order they
// were first set (setting an existing attribute replaces its value in
// place). Readers that address attributes by position rely on it. Parsing
// goes through QXmlStreamReader; nothing here throws.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace xmldom {

class cElement {
public:
    explicit cElement(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }

    int ChildCount() const { return int(m_children.size()); }
    // Null when the position is past the last child.
    cElement* Child(int position) const;
    cElement* AppendChild(const QString& name);
    bool RemoveChild(int position);

    int AttributeCount() const { return int(m_attributes.size()); }
    // Sets or replaces (in place) the attribute.
    void SetAttribute(const QString& name, const QString& value);
    bool HasAttribute(const QString& name) const;
    QString Attribute(const QString& name) const;  // "" when missing
    const QString& AttributeNameAt(int position) const { return m_attributes[size_t(position)].first; }
    const QString& AttributeValueAt(int position) const { return m_attributes[size_t(position)].second; }
    bool SetAttributeAt(int position, const QString& value);

    // The element's own text content.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

private:
    QString m_name;
    QString m_text;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<cElement>> m_children;
};

class cDocument {
public:
    // Replaces the content with the parsed text; false (and no root) when it
    // is not well-formed XML.
    bool LoadXml(const QString& text);
    cElement* DocumentElement() const { return m_root.get(); }
    // Sets a new root element; false for a name that is no XML name.
    bool CreateRoot(const QString& name);
    // The document as text: elements and attributes in their order, values
    // escaped, no declaration.
    QString ToXml() const;

private:
    std::unique_ptr<cElement> m_root;
};

// Text with &, <, > and " written as entities.
QString Escaped(const QString& text);

// True for a name an element or attribute may carry.
bool IsXmlName(const QString& name);

}  // namespace xmldom
