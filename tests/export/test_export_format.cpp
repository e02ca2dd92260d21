// The export file's format, its encodings and how a file lands.
#include "export/ExportFileFormat.h"
#include "export/cExportFileWriter.h"
#include "platform/textfile/Cp1252.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

using namespace pontera;

// A column type name as KindOfType receives it, the raw value text, and the exact text the file
// must hold.
struct ValueCase {
    const char* type;
    const char* text;
    const char* written;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.type << " '" << c.text << "'"; }

// Each ValueCase below runs once as its own test.
class ExportValueFormat : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExportValueFormat, WritesTheValueAsTheFileHoldsIt)
{
    const ValueCase& c = GetParam();
    // KindOfType ignores case: "number" and "BOOLEAN" map like "Number" and "Boolean".
    EXPECT_EQ(FormatExportValue(KindOfType(QString::fromUtf8(c.type)), QString::fromUtf8(c.text)),
              QString::fromUtf8(c.written));
}

// Number text is trimmed and normalised: "1e3" becomes 1000, ".5" becomes 0.5, "+3" becomes 3, and
// "\t-2.50E+2 " becomes -250. Anything that is not a whole number, such as "1e", "1 2", "-",
// "0x10", a date or empty text, is quoted instead. Only "True" and "False" become #TRUE# and
// #FALSE#. Text keeps its line breaks inside quotes and doubles any inner quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportValueFormat,
    ::testing::Values(ValueCase{"Number", "20040317", "20040317"}, ValueCase{"number", "-84.25", "-84.25"},
                      ValueCase{"Number", " 12 ", "12"}, ValueCase{"Number", "0.1", "0.1"},
                      ValueCase{"Number", "1e3", "1000"}, ValueCase{"Number", "", "\"\""},
                      ValueCase{"Number", "03/17/2005", "\"03/17/2005\""},
                      ValueCase{"Boolean", "True", "#TRUE#"}, ValueCase{"BOOLEAN", "False", "#FALSE#"},
                      ValueCase{"Boolean", "true", "\"true\""}, ValueCase{"Text", "True", "\"True\""},
                      ValueCase{"Text", "a,b", "\"a,b\""}, ValueCase{"Text", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      ValueCase{"Text", "two\r\nlines", "\"two\r\nlines\""}, ValueCase{"Text", "", "\"\""},
                      ValueCase{"Date", "12", "\"12\""}, ValueCase{"Number", "1.", "1"},
                      ValueCase{"Number", ".5", "0.5"}, ValueCase{"Number", "+3", "3"},
                      ValueCase{"Number", "\t-2.50E+2 ", "-250"}, ValueCase{"Number", "1e", "\"1e\""},
                      ValueCase{"Number", "1 2", "\"1 2\""}, ValueCase{"Number", "-", "\"-\""},
                      ValueCase{"Number", "0x10", "\"0x10\""}));

// The text must read back to the value within 1e-15 and never use a comma or an exponent; for
// example, 1e-7 must be written out in digits.
TEST(ExportNumberText, IsADecimalThatReadsBackWithoutAnExponent)
{
    for (const double v : {0.1, 1.0 / 3.0, -84.123456789012, 29.9999999, 1e-7, 123456789.0, 100000.0, 0.00001}) {
        const QString text = ExportNumberText(v);
        EXPECT_NEAR(text.toDouble(), v, 1e-15) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
    }
    EXPECT_EQ(ExportNumberText(0.1), QStringLiteral("0.1"));
}

// Headings are quoted and joined with a bare comma, and the line ends in CRLF.
TEST(ExportLine, JoinsWithBareCommasAndEndsWithCrLf)
{
    EXPECT_EQ(JoinExportLine({FormatExportHeading("A"), FormatExportHeading("B")}), QStringLiteral("\"A\",\"B\"\r\n"));
}

// Encode gives no value when any character is outside the code page. Decoding all 256 bytes and
// encoding them again must give back the same bytes.
TEST(Cp1252Table, EncodesLatinAndTheHighRowAndRefusesTheRest)
{
    EXPECT_EQ(*cp1252::Encode(u"Jos\u00e9"), QByteArray("Jos\xe9"));
    EXPECT_EQ(*cp1252::Encode(u"\u20ac\u2019\u0178"), QByteArray("\x80\x92\x9f"));
    EXPECT_FALSE(cp1252::Encode(u"\u0141ukasz").has_value());
    EXPECT_FALSE(cp1252::CanEncode(u"\u4e2d"));
    EXPECT_EQ(cp1252::Decode(QByteArray("Caf\xe9 \x80")), QString::fromUtf8("Café €"));
    // Every byte round-trips.
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(*cp1252::Encode(cp1252::Decode(all)), all);
}

class ExportWriterTest : public ::testing::Test {
protected:
    // An unopenable file reads as empty, so a comparison fails instead of the test stopping.
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    testsupport::TempWorkspace ws;
};

// The target keeps its old bytes until Commit: a written line is not visible yet, and Cancel drops
// it. The same writer can then Open again, and Commit lands the line in code page 1252.
TEST_F(ExportWriterTest, LandsOnlyWhenCommitted)
{
    const QString path = ws.File("out.txt");
    ASSERT_TRUE(ws.WriteFile("out.txt", "old contents"));
    cExportFileWriter writer;
    ASSERT_TRUE(writer.Open(path, cExportFileWriter::Encoding::Cp1252));
    EXPECT_EQ(writer.WriteLine("\"A\"\r\n"), cExportFileWriter::Result::Ok);
    EXPECT_EQ(Read(path), QByteArray("old contents"));
    writer.Cancel();
    EXPECT_EQ(Read(path), QByteArray("old contents"));

    ASSERT_TRUE(writer.Open(path, cExportFileWriter::Encoding::Cp1252));
    EXPECT_EQ(writer.WriteLine(QString::fromUtf8("\"José\"\r\n")), cExportFileWriter::Result::Ok);
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Read(path), QByteArray("\"Jos\xe9\"\r\n"));
}

// Code page 1252 reports the character as Unencodable. The same line in UTF-8 succeeds, and the
// file begins with the BOM bytes.
TEST_F(ExportWriterTest, ReportsACharacterOutsideTheCodePage)
{
    cExportFileWriter writer;
    ASSERT_TRUE(writer.Open(ws.File("x.txt"), cExportFileWriter::Encoding::Cp1252));
    EXPECT_EQ(writer.WriteLine(QString::fromUtf8("\"Łukasz\"\r\n")), cExportFileWriter::Result::Unencodable);
    writer.Cancel();
    ASSERT_TRUE(writer.Open(ws.File("x.txt"), cExportFileWriter::Encoding::Utf8WithBom));
    EXPECT_EQ(writer.WriteLine(QString::fromUtf8("\"Łukasz\"\r\n")), cExportFileWriter::Result::Ok);
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Read(ws.File("x.txt")), QByteArray("\xEF\xBB\xBF\"\xC5\x81ukasz\"\r\n"));
}

// The byte limit is set before Open. A longer line still returns Ok; the failure shows only at
// Commit, with the system's error text, and the old file stays.
TEST_F(ExportWriterTest, AFullDiskLeavesTheTargetAsItWas)
{
    ASSERT_TRUE(ws.WriteFile("out.txt", "old"));
    cExportFileWriter writer;
    writer.FailAfterBytes(10);
    ASSERT_TRUE(writer.Open(ws.File("out.txt"), cExportFileWriter::Encoding::Cp1252));
    EXPECT_EQ(writer.WriteLine("\"a long enough line\"\r\n"), cExportFileWriter::Result::Ok);
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.ErrorText(), QStringLiteral("No space left on device"));
    EXPECT_EQ(Read(ws.File("out.txt")), QByteArray("old"));
}

// RefusalOf gives empty text for an acceptable path and a reason otherwise: a folder, a device, or
// a file whose parent folder is missing.
TEST_F(ExportWriterTest, RefusesFoldersDevicesAndMissingFolders)
{
    EXPECT_FALSE(cExportFileWriter::RefusalOf(ws.Path()).isEmpty());
    EXPECT_FALSE(cExportFileWriter::RefusalOf("/dev/null").isEmpty());
    EXPECT_FALSE(cExportFileWriter::RefusalOf(ws.File("no/such/out.txt")).isEmpty());
    EXPECT_TRUE(cExportFileWriter::RefusalOf(ws.File("new.txt")).isEmpty());
    cExportFileWriter writer;
    EXPECT_FALSE(writer.Open(ws.Path(), cExportFileWriter::Encoding::Cp1252));
}

// The file goes through the sqlite3 shell's CSV import, so that binary must be on PATH. The first
// line becomes the column names, and the quoted comma, doubled quote, CRLF and empty value come
// back unchanged.
TEST_F(ExportWriterTest, TheSqliteShellReadsTheFileBack)
{
    const QString path = ws.File("rows.csv");
    cExportFileWriter writer;
    ASSERT_TRUE(writer.Open(path, cExportFileWriter::Encoding::Cp1252));
    const QStringList lines = {
        JoinExportLine({FormatExportHeading("Name"), FormatExportHeading("N")}),
        JoinExportLine({FormatExportValue(ExportKind::Text, "a,b"), FormatExportValue(ExportKind::Number, "1.5")}),
        JoinExportLine({FormatExportValue(ExportKind::Text, "q\"uote"), FormatExportValue(ExportKind::Number, "")}),
        JoinExportLine({FormatExportValue(ExportKind::Text, "two\r\nlines"), FormatExportValue(ExportKind::Number, "7")}),
    };
    for (const QString& line : lines) ASSERT_EQ(writer.WriteLine(line), cExportFileWriter::Result::Ok);
    ASSERT_TRUE(writer.Commit());

    QProcess shell;
    shell.start("sqlite3", {":memory:"});
    ASSERT_TRUE(shell.waitForStarted());
    // List mode with a | separator keeps the values' own commas apart from the field breaks.
    shell.write(QString(".import --csv " + path + " t\n.mode list\n.separator |\nSELECT Name, N FROM t;\n").toUtf8());
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()),
              QStringLiteral("a,b|1.5\nq\"uote|\ntwo\r\nlines|7\n"));
}
