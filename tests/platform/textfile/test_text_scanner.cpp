// The comma-separated text scanner: fields, quotes, line ends, encodings.
#include "platform/textfile/cTextScanner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Holds what one scan produced: the final result, each delivered record, the percent passed with
// each record, and the scanner's error text.
struct Scanned {
    cTextScanner::Result result;
    std::vector<QStringList> records;
    std::vector<int> percents;
    QString error;
};

// Writes the bytes to a temporary file and scans it. The callback returns false on record number
// stopAfter to stop the scan; the default -1 matches no record, so the whole file is read.
Scanned ScanBytes(const QByteArray& bytes, long stopAfter = -1)
{
    testsupport::TempWorkspace ws;
    EXPECT_TRUE(ws.WriteFile("in.txt", bytes));
    cTextScanner scanner;
    Scanned out;
    out.result = scanner.Scan(ws.File("in.txt"), [&](long number, const QStringList& values, int percent) {
        // Record numbers must start at 0 and rise by one with each call, matching the count
        // already collected.
        EXPECT_EQ(number, long(out.records.size()));
        out.records.push_back(values);
        out.percents.push_back(percent);
        return number != stopAfter;
    });
    out.error = scanner.ErrorText();
    return out;
}

// Flattens records to "[a|b][c|d]" so a whole scan compares as one string. A record with no values
// and a record with one empty value both print as "[]".
std::string Show(const std::vector<QStringList>& records)
{
    std::string text;
    for (const QStringList& r : records) text += "[" + r.join("|").toStdString() + "]";
    return text;
}

// One parameterised case: a display name, the raw file bytes, and the expected Show text.
struct Case {
    const char* name;
    QByteArray bytes;
    std::string records;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TextScannerCases : public ::testing::TestWithParam<Case> {};

TEST_P(TextScannerCases, SplitsRecordsAndFields)
{
    const Scanned s = ScanBytes(GetParam().bytes);
    EXPECT_EQ(s.result, cTextScanner::Result::Done);
    EXPECT_EQ(Show(s.records), GetParam().records);
}

// Covers LF, CRLF and lone CR endings, a missing last terminator, a dropped UTF-8 byte-order mark,
// kept spaces and quoting rules. Quotes only act at the start of a field. NUL cases pass explicit
// lengths because a char literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextScannerCases,
    ::testing::Values(Case{"lf", "a,b\nc,d\n", "[a|b][c|d]"}, Case{"crlf", "a,b\r\nc,d\r\n", "[a|b][c|d]"},
                      Case{"cr", "a,b\rc,d", "[a|b][c|d]"}, Case{"no_final_terminator", "a\nb", "[a][b]"},
                      Case{"blank_line", "a\n\nb\n", "[a][][b]"}, Case{"commas_only", ",,\n", "[||]"},
                      Case{"trailing_comma", "a,\n", "[a|]"}, Case{"bom", "\xEF\xBB\xBFName\n", "[Name]"},
                      Case{"blanks_kept", " a , b \n", "[ a | b ]"},
                      Case{"quoted_comma", "\"a,b\",c\n", "[a,b|c]"},
                      Case{"doubled_quote", "\"say \"\"hi\"\"\"\n", "[say \"hi\"]"},
                      Case{"line_break_inside", "\"two\r\nlines\",x\r\nnext\r\n", "[two\r\nlines|x][next]"},
                      Case{"inner_quotes_unquoted", "a\"b,'c'\n", "[a\"b|'c']"},
                      Case{"empty_quoted", "\"\",x\n", "[|x]"}, Case{"empty_file", "", ""},
                      Case{"nul_bytes", QByteArray("a\0b,c\n", 6), std::string("[a\0b|c]", 7)}),
    [](const auto& info) { return std::string(info.param.name); });

// Record 0 ("h") is delivered. The quote opened in record 1 never closes before end of file, so
// that record is never passed to the callback, the scan fails, and ErrorRecord names record 1.
TEST(TextScanner, AnUnclosedQuoteFailsWithItsRecord)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("in.txt", "h\n\"open,\nmore\n"));
    cTextScanner scanner;
    long seen = 0;
    EXPECT_EQ(scanner.Scan(ws.File("in.txt"), [&](long, const QStringList&, int) { return ++seen, true; }),
              cTextScanner::Result::Failed);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(scanner.ErrorText(), QStringLiteral("Unclosed quote"));
    EXPECT_EQ(scanner.ErrorRecord(), 1);
}

TEST(TextScanner, TheCallbackStopsTheScan)
{
    // With stopAfter 1 the callback returns false for record 1, so records 0 and 1 arrive and "c"
    // is never delivered.
    const Scanned s = ScanBytes("a\nb\nc\n", 1);
    EXPECT_EQ(s.result, cTextScanner::Result::Stopped);
    EXPECT_EQ(s.records.size(), 2u);
}

TEST(TextScanner, PercentRisesToOneHundred)
{
    // Each line is 5 of the file's 10 bytes, so the percent goes 50 then 100.
    const Scanned s = ScanBytes("aaaa\nbbbb\n");
    ASSERT_EQ(s.percents.size(), 2u);
    EXPECT_EQ(s.percents[0], 50);
    EXPECT_EQ(s.percents[1], 100);
}

TEST(TextScanner, Utf8AndWindows1252ReadTheSame)
{
    // é is C3 A9 in UTF-8 and E9 in Windows-1252, and Ä is C3 84 against C4. Both files must give
    // "Café Rio" and a 9-character "ÄB1234567".
    const Scanned utf8 = ScanBytes("Caf\xC3\xA9 Rio,\xC3\x84" "B1234567\n");
    const Scanned ansi = ScanBytes("Caf\xE9 Rio,\xC4" "B1234567\n");
    ASSERT_EQ(utf8.records.size(), 1u);
    EXPECT_EQ(utf8.records, ansi.records);
    EXPECT_EQ(utf8.records[0][0], QString::fromUtf8("Café Rio"));
    EXPECT_EQ(utf8.records[0][1].size(), 9);
    bool isUtf8 = true;
    // A lone 0x80 is not valid UTF-8, so isUtf8 is cleared and the byte is read as Windows-1252,
    // where 0x80 is the euro sign.
    cTextScanner::DecodeFileBytes("\x80", &isUtf8);
    EXPECT_FALSE(isUtf8);
    EXPECT_EQ(cTextScanner::DecodeFileBytes("\x80"), QString::fromUtf8("€"));
}

TEST(TextScanner, EachRecordHasItsOwnValuesWhateverTheHandlerKeeps)
{
    // Values of one record are written over the strings of the record before
    // when the handler kept none of them: longer, shorter, fewer, empty and
    // non-ASCII values in turn, with the handler keeping single texts, whole
    // records, or nothing.
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("in.txt", "a long first value,b,c\nx\n,\nCaf\xC3\xA9,zz\nshort,a longer second value\n"
                                       "\"q,\",tail\n"));
    const std::string expected = "[a long first value|b|c][x][|][Café|zz][short|a longer second value][q,|tail]";
    // keep 0 keeps no values, 1 copies each record's first value, and 2 copies each whole record.
    // Every record must arrive correct in all three.
    for (const int keep : {0, 1, 2}) {
        std::string seen;
        std::vector<QString> firsts;
        std::vector<QStringList> records;
        cTextScanner scanner;
        EXPECT_EQ(scanner.Scan(ws.File("in.txt"),
                               [&](long, const QStringList& values, int) {
                                   seen += "[" + values.join("|").toStdString() + "]";
                                   if (keep == 1) firsts.push_back(values[0]);
                                   if (keep == 2) records.push_back(values);
                                   return true;
                               }),
                  cTextScanner::Result::Done);
        EXPECT_EQ(seen, expected) << keep;
        if (keep == 1) {
            EXPECT_EQ(QStringList(firsts.begin(), firsts.end()).join("|"),
                      QString::fromUtf8("a long first value|x||Café|short|q,"));
        }
        if (keep == 2) {
            EXPECT_EQ(Show(records), expected);
        }
    }
}

TEST(TextScanner, RecordsAcrossThePiecesReadTheSame)
{
    // The file is read a megabyte at a time. A first line of 0 to 23 bytes
    // moves that boundary through every spot of the repeating lines: inside
    // quotes, between a doubled quote's halves, between CR and LF.
    QByteArray body;
    std::vector<QStringList> expected;
    // Each line is "\"" + pad + "\"\"q,\"," + digit + CRLF, 11 to 17 bytes long, and reads as
    // [pad"q, | digit]. Lines are added until the body passes 1 MiB plus 4 KiB, so a piece
    // boundary falls inside it.
    for (int i = 0; body.size() < 1024 * 1024 + 4096; ++i) {
        const QByteArray pad(i % 7 + 1, 'p');
        body += "\"" + pad + "\"\"q,\"," + QByteArray::number(i % 10) + "\r\n";
        expected.push_back({QString::fromLatin1(pad + "\"q,"), QString::number(i % 10)});
    }
    for (int shift = 0; shift < 24; ++shift) {
        const Scanned s = ScanBytes(QByteArray(shift, 'h') + "\r\n" + body);
        EXPECT_EQ(s.result, cTextScanner::Result::Done) << shift;
        // The extra record is the header line of 'h's; a shift of 0 makes it a record from an
        // empty line.
        ASSERT_EQ(s.records.size(), expected.size() + 1) << shift;
        for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(s.records[k + 1], expected[k]) << shift << ":" << k;
        EXPECT_EQ(s.percents.back(), 100);
    }
}

TEST(TextScanner, HostileFilesEndWithoutACrash)
{
    QByteArray random;
    quint32 x = 12345;
    // A fixed seed gives the same 200000 bytes on every run, each the top byte of the next
    // generator state.
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        random.append(char(x >> 24));
    }
    // The callback never returns false, so any result except Stopped passes.
    EXPECT_NE(ScanBytes(random).result, cTextScanner::Result::Stopped);
    // A single 10 MiB line must come back as one record whose value has all 10485760 characters.
    const Scanned longLine = ScanBytes(QByteArray(10 * 1024 * 1024, 'x') + "\n");
    ASSERT_EQ(longLine.records.size(), 1u);
    EXPECT_EQ(longLine.records[0][0].size(), 10 * 1024 * 1024);
    cTextScanner scanner;
    EXPECT_EQ(scanner.Scan("/no/such/file.txt", [](long, const QStringList&, int) { return true; }),
              cTextScanner::Result::Failed);
    EXPECT_FALSE(scanner.ErrorText().isEmpty());
}

}  // namespace
