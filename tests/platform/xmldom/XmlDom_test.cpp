// The ordered DOM: creation order kept through parsing, editing and writing.
#include "platform/xmldom/XmlDom.h"

#include <gtest/gtest.h>

using namespace xmldom;

TEST(XmlDom, KeepsAttributeOrderAndReplacesInPlace)
{
    cDocument d;
    // Attributes keep their source order, not a sorted one: C2, C1, C10.
    ASSERT_TRUE(d.LoadXml(QStringLiteral("<T><ROW C2=\"b\" C1=\"a\" C10=\"j\"/></T>")));
    cElement* row = d.DocumentElement()->Child(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->AttributeNameAt(0), QStringLiteral("C2"));
    EXPECT_EQ(row->AttributeNameAt(2), QStringLiteral("C10"));
    // Setting an existing name replaces its value in place, a new name is appended at the end, and
    // setting by an index past the end returns false.
    row->SetAttribute(QStringLiteral("C1"), QStringLiteral("<new>"));
    row->SetAttribute(QStringLiteral("C3"), QStringLiteral("c"));
    EXPECT_TRUE(row->SetAttributeAt(0, QStringLiteral("B")));
    EXPECT_FALSE(row->SetAttributeAt(9, QStringLiteral("x")));
    // The value "<new>" is written escaped as "&lt;new&gt;".
    EXPECT_EQ(d.ToXml(), QStringLiteral("<T><ROW C2=\"B\" C1=\"&lt;new&gt;\" C10=\"j\" C3=\"c\"/></T>"));
}

TEST(XmlDom, ChildrenByPosition)
{
    cDocument d;
    ASSERT_TRUE(d.CreateRoot(QStringLiteral("R")));
    cElement* root = d.DocumentElement();
    root->AppendChild(QStringLiteral("A"));
    root->AppendChild(QStringLiteral("B"));
    EXPECT_EQ(root->ChildCount(), 2);
    // Child returns nullptr for an index past the end or below zero; RemoveChild of an index out
    // of range returns false.
    EXPECT_EQ(root->Child(2), nullptr);
    EXPECT_EQ(root->Child(-1), nullptr);
    EXPECT_TRUE(root->RemoveChild(0));
    EXPECT_FALSE(root->RemoveChild(3));
    // An element without content is written in the short form "<B/>".
    EXPECT_EQ(d.ToXml(), QStringLiteral("<R><B/></R>"));
}

TEST(XmlDom, RefusesWhatIsNoXml)
{
    cDocument d;
    // Mismatched tags are refused and leave no document element; an empty text is refused too.
    EXPECT_FALSE(d.LoadXml(QStringLiteral("<a><b></a>")));
    EXPECT_EQ(d.DocumentElement(), nullptr);
    EXPECT_FALSE(d.LoadXml(QString()));
    // Names with a space or a leading digit fail as root names, following the same rule as
    // IsXmlName.
    EXPECT_FALSE(d.CreateRoot(QStringLiteral("two words")));
    EXPECT_FALSE(d.CreateRoot(QStringLiteral("1st")));
    EXPECT_TRUE(IsXmlName(QStringLiteral("Description")));
    EXPECT_FALSE(IsXmlName(QString()));
}

TEST(XmlDom, TextContent)
{
    cDocument d;
    ASSERT_TRUE(d.LoadXml(QStringLiteral("<Report><Version>7</Version><TITLE>a &amp; b</TITLE></Report>")));
    // Text returns the decoded "&" for "&amp;"; after SetText, ToXml writes it escaped again.
    EXPECT_EQ(d.DocumentElement()->Child(1)->Text(), QStringLiteral("a & b"));
    d.DocumentElement()->Child(0)->SetText(QStringLiteral("8"));
    EXPECT_EQ(d.ToXml(), QStringLiteral("<Report><Version>8</Version><TITLE>a &amp; b</TITLE></Report>"));
}
