#pragma once
// cXMLreport: report tables kept as XML documents (over the ordered DOM of
// platform/xmldom), the settings of one HTML report page, and text
// formatters for report fields. Values are QVariants: an invalid QVariant
// is the empty value, a QVariant holding nullptr is null. Arrays are
// QVariantLists with their count in element 0. Nothing throws: a failing
// operation answers false (or an empty value) and leaves the reason in
// LastError; what it wrote before the failure stays.
#include "platform/xmldom/XmlDom.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cXMLreport {
public:
    using Document = std::shared_ptr<xmldom::cDocument>;

    // Public variables of one report page.
    xmldom::cDocument& xmlObj();  // made on first use
    void ResetXmlObj() { m_xmlObj.reset(); }
    qint16 rptID = 0;
    QString rptTitle, rptDate, rptTime, rptAlias;
    qint16 rptColCount = 0;
    bool rptDisplColumns = false;
    bool mbUSR_GPS_Settings = false;
    QVariant mUSR_TimeDuration, mUSR_StartTime, mUSR_EndTime, mUSR_MaxSpeed;
    bool mbParamsShow = false;
    bool mbUSR_MarkLocatAct_Settings = false;
    QString mUSR_FreeText;
    QString htmlStream;
    qint16 totalPages = 0;
    QString itemSelectionList;

    // The column table: cell (0, 0) the count n; (1, j) and (2, j) column
    // j's number and heading. Without bounds until Init.
    std::optional<std::vector<std::vector<QVariant>>> columnArray;

    QString LastError;

    void Init();

    // Building a table.
    Document NewXML_Table(const QString& tblName, const QVariant& rptID, const QVariant& userApp);
    bool NewXML_TableField(const QVariant& fldIndex, const QVariant& fldAlias, const QVariant& fldName,
                           xmldom::cDocument& tbl);
    bool xmlTable_AddRecord(const QVariantList& rowArray, const QVariant& fldAlias, xmldom::cDocument& tbl);
    bool xmlTable_EditRecord(const QVariantList& rowArray, long nRowIndex, xmldom::cDocument& tbl);
    bool xmlTable_DeleteAllRecords(xmldom::cDocument& tbl);

    // Reading a table. Arrays come back empty (not even a count) where the
    // class answers "an array without any element"; nullopt on a failure.
    std::optional<QVariantList> xmlTable_SelectSingleColumn(const QString& fldAlias, const xmldom::cDocument& tbl);
    // Five rows of cells (first index 0 to 4), each n long; empty without fields.
    std::optional<std::vector<QVariantList>> UseXML_ECVList(const QVariant& sContext, const xmldom::cDocument& tbl);
    std::optional<QString> UseXML_ContextName(const QVariant& contexID, const QVariant& Index,
                                              const xmldom::cDocument& tbl);
    std::optional<QVariantList> UseXML_UniqueColumnValues(const QString& sColName, const xmldom::cDocument& tbl);
    std::optional<qint16> UseXML_FindRow_By1Value(const QString& sCol, const QVariant& sCond,
                                                  const xmldom::cDocument& tbl);
    std::optional<qint16> UseXML_FindRow_By2Values(const QString& sCol1, const QVariant& sCond1, const QString& sCol2,
                                                   const QVariant& sCond2, const xmldom::cDocument& tbl);
    // The found text, or the integer 0 without a match.
    std::optional<QVariant> UseXML_FindValue_By2Conditions(const QString& sValCol, const QString& sCol1,
                                                           const QVariant& sCond1, const QString& sCol2,
                                                           const QVariant& sCond2, const xmldom::cDocument& tbl);
    std::optional<qint16> UseXML_FindValue_By3Conditions(const QString& sValCol, const QString& sCol1,
                                                         const QVariant& sCond1, const QString& sCol2,
                                                         const QVariant& sCond2, const QString& sCol3,
                                                         const QVariant& sCond3, const xmldom::cDocument& tbl);
    // Whether the value equals the attribute's text: only a text value can
    // ("a number never equals a text"); the empty value equals an empty text;
    // null never matches.
    std::optional<bool> MatchAttrib1(long nNode, const QString& sAttrib, const QVariant& vValue,
                                     const xmldom::cElement& obj);
    std::optional<bool> MatchAttrib2(long nNode, const QString& sAttrib1, const QVariant& vValue1,
                                     const QString& sAttrib2, const QVariant& vValue2, const xmldom::cElement& obj);

    // Field formatters (English names, "/" and ":" whatever the locale).
    static QString FieldName(const QVariant& fName, const QVariant& mName, const QVariant& lName);
    static QString FieldDay(const QVariant& sDate);
    std::optional<QString> FieldDate(const QVariant& sDate);
    static QString FieldDate2(const QVariant& lDate);
    std::optional<QString> FieldHours(const QVariant& sTime);
    std::optional<QString> FieldTime(const QVariant& sTime);
    static QString USDateFormat(const QVariant& sDate);
    static QString QN_Lite3_Date(const QVariant& sDate);
    std::optional<QString> QN_Lite3_Duration(const QVariant& nDurat);
    std::optional<QString> ShortTimeField(const QVariant& sTime);
    std::optional<QString> ShortHoursField(const QVariant& sTime);
    std::optional<QString> Round2digits(const QVariant& nValue);
    std::optional<bool> UnProperSelection(const QVariant& pnCnt1, const QVariant& pnCnt2);

    // Node routines the document builder uses.
    static void xmlNode_SetAttrib(const QString& name, const QVariant& value, xmldom::cElement& node);
    std::optional<qint16> xmlNode_AppendElement(const QString& name, xmldom::cElement& parent);

    // Report document builder. Positions are those of the new elements
    // among their parents' children; nullopt after a failure.
    std::optional<qint16> xmlRpt_NewReport(const QVariant& version, const QVariant& alias, const QVariant& title,
                                           const QVariant& columnCount, const QVariant& display);
    std::optional<qint16> xmlRpt_WriteHeader(const QVariant& version, const QVariant& alias, const QVariant& title,
                                             const QVariant& columnCount, const QVariant& display);
    bool xmlRpt_AddColumnNames(const QString& names, qint16 columnsPosition);
    std::optional<qint16> xmlRpt_AddColumnName(xmldom::cElement& node, const QString& text);
    std::optional<qint16> xmlRpt_AddPage(const QVariant& pageNumber);
    std::optional<qint16> xmlRpt_AddGroup(qint16 pagePosition, const QString& name, const QString& attributeName,
                                          const QVariant& attributeValue);
    std::optional<qint16> xmlRpt_AddRow(xmldom::cElement& group, const QString& type, const QVariant& skipCount);
    bool xmlRpt_SetColumn(xmldom::cElement& group, long rowPosition, const QVariant& column, const QVariant& value);
    bool xmlRpt_CopyColumn(long sourceRow, const QString& sourceAttribute, long targetRow, const QVariant& targetColumn,
                           int format, const xmldom::cElement& source, xmldom::cElement& target);
    std::optional<qint16> xmlNode_AppendTextElement(const QString& name, const QString& text, xmldom::cElement& parent);
    // False (nothing changed) for a document of another kind or report;
    // nullopt after a failure.
    std::optional<bool> xmlRpt_LoadHeader();
    bool columnArray_Add(const QVariant& number, const QVariant& heading);
    // The clock of the document header (tests set it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // HTML report page writer: builds the pages of xmlObj into htmlStream.
    // False after a failure (what was written stays); a document that is
    // not this report's, or has no pages, leaves htmlStream as it was.
    bool html_BuildReport();

    // The null value of the class's variants.
    static QVariant Null() { return QVariant::fromValue(nullptr); }
    static bool IsNull(const QVariant& v);

private:
    // Page writer (pages, frames, cells) and row writers.
    QString html_PageHeader();
    QString html_ColumnHeaderRow();
    void html_OpenPage(qint16 page);
    void html_ClosePage();
    void html_PageNumberBlock(qint16 page);
    static QString html_Cell(const QString& cls, const QString& align, const QString& colspan, const QString& text);
    static QString html_FormattedCell(const QString& cls, const QString& align, const QString& colspan, bool bold,
                                      bool underline, const QString& text);
    static QString html_StyleSheet();
    static QString html_PageStyle();
    std::optional<QString> html_GroupingTable(int position, const xmldom::cElement& page);
    std::optional<QString> html_GroupingRows(const xmldom::cElement& group);
    std::optional<qint16> html_DataRows(const xmldom::cElement& group, const QString& kind);
    bool html_IsBoldRow(const xmldom::cElement& row) const;
    QString html_CellBorderStyle() const;
    std::optional<qint16> html_SummaryBlock(qint16 lines, int position, const xmldom::cElement& page);
    bool html_SummaryRows(const xmldom::cElement& group, const QString& kind);
    std::optional<qint16> html_TimeReportSummaryBlock(qint16 lines, int position, const xmldom::cElement& page);
    std::optional<qint16> html_GPSPageSummaryBlock(qint16 lines, int position, const xmldom::cElement& page);
    bool html_SummaryTableRows(int kind, const xmldom::cElement& group);
    std::optional<qint16> ColumnCountOf(const xmldom::cElement& group);
    // Data rows (summary false) or summary rows of a group; the line count.
    std::optional<qint16> WriteRows(const xmldom::cElement& group, const QString& kind, bool summary);
    std::optional<qint16> SummaryTableBlock(qint16 lines, int position, const xmldom::cElement& page,
                                            const QString& prefix, bool breakInFrame, int kindOf1);

    bool Fail(const QString& why);
    std::optional<qint16> ChildCount16(const xmldom::cElement& e);
    using Condition = std::pair<QString, QVariant>;
    // The first row meeting every condition (0: none).
    std::optional<qint16> FindRow(const xmldom::cDocument& tbl, const std::vector<Condition>& conditions);
    // The table's root and its number of children (rows + 1).
    std::optional<qint16> RootChildren(const xmldom::cDocument& tbl, const xmldom::cElement*& root);
    std::unique_ptr<xmldom::cDocument> m_xmlObj;
};
