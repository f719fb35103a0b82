// rq27m-cli's plan and report files: CSV with quotes, bounds, and errors that name their line.
#include "CliCsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace cli;

namespace {

// Drops the line numbers from the records, so a case can compare the field text alone against a
// nested vector literal.
std::vector<std::vector<std::string>> Fields(const std::vector<TCsvRecord>& records)
{
    std::vector<std::vector<std::string>> out;
    for (const TCsvRecord& r : records)
        out.push_back(r.Fields);
    return out;
}

}  // namespace

TEST(CliCsv, RecordsFieldsAndLines)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<std::string>> fields;
        std::vector<size_t> lines;
    };
    const Case cases[] = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"no final newline", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CRLF and a byte-order mark", "\xEF\xBB\xBFx,y\r\n3,4\r\n", {{"x", "y"}, {"3", "4"}}, {1, 2}},
        {"empty cells", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}, {1, 2}},
        {"final comma", "a,", {{"a", ""}}, {1}},
        {"spaces around unquoted fields", " a , b \n", {{"a", "b"}}, {1}},
        {"quotes keep commas, quotes and newlines", "\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\nn,m\n",
         {{"x, y", "say \"hi\"", "two\nlines"}, {"n", "m"}}, {1, 3}},
        {"blank lines and comments", "# plan\n\na\n   \n# more\nb\n", {{"a"}, {"b"}}, {3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TCsvRecord> records;
        std::string error;
        // ASSERT returns from the whole test, so a failed parse stops the cases after it.
        ASSERT_TRUE(ParseCsv(c.text, records, error)) << error;
        EXPECT_EQ(Fields(records), c.fields);
        std::vector<size_t> lines;
        for (const TCsvRecord& r : records)
            lines.push_back(r.Line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CliCsv, MalformedAndOversizedInputIsRefusedWithItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // Each message is checked only by a part; every case but the size one expects a "line N:"
    // prefix.
    const Case cases[] = {
        {"unclosed quote", "a\n\"open,b\n", "line 2: a quoted field is not closed"},
        {"quote inside a field", "a\nx\"y\n", "line 2: a quote inside an unquoted field"},
        {"text after a closing quote", "\"a\"b\n", "line 1: text after a closing quote"},
        {"NUL byte", std::string("a\nb\nc\0d\n", 8), "line 3: holds a NUL byte"},
        {"record too long", "a\n" + std::string(kMaxRecordLength + 10, 'x') + "\n", "line 2: the record is longer"},
        {"too many fields", std::string(kMaxFields + 1, ',') + "\n", "line 1: more than"},
        {"file too large", std::string(kMaxPlanBytes + 1, '\n'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TCsvRecord> records;
        std::string error;
        EXPECT_FALSE(ParseCsv(c.text, records, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CliCsv, PlanColumnsInAnyOrderEmptyCellsLeftToTheModule)
{
    const std::string text = "# line two\nID,Freq,label,rate,module_baud,module_parity\n"
                             "1.2.3.4,433.92,first,9600,19200,even\n"
                             ",,\"second, spare\",,,\n";
    std::vector<TPlanRow> rows;
    std::string error;
    ASSERT_TRUE(ParsePlan(text, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Line, 3u);
    EXPECT_EQ(rows[0].Label, "first");
    EXPECT_EQ(rows[0].Fields.FrequencyMHz, 433.92);
    // The cell values map to codes: rate 9600 is code 3, module_baud 19200 is code 5, and even
    // parity is code 2.
    EXPECT_EQ(rows[0].Fields.DataRateCode, uint8_t(3));
    EXPECT_EQ(rows[0].Fields.ProductId, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rows[0].Fields.BaudCode, uint8_t(5));
    EXPECT_EQ(rows[0].Fields.ParityCode, uint8_t(2));
    // Complete() holds for the first row, with all five fields set, and Empty() for the second,
    // with none set.
    EXPECT_TRUE(rows[0].Fields.Complete());
    EXPECT_EQ(rows[1].Label, "second, spare");
    EXPECT_TRUE(rows[1].Fields.Empty());

    // A plan with just a freq column is enough. rows still held two entries, so a size of 1 shows
    // ParsePlan replaces the vector's contents rather than appending to it.
    ASSERT_TRUE(ParsePlan("freq\n490\n", rows, error)) << error;
    EXPECT_EQ(rows.size(), 1u);
}

TEST(CliCsv, PlanErrorsNameTheLineAndColumn)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "the plan is empty"},
        {"# only a comment\n", "the plan is empty"},
        {"freq,rate\n", "no rows after its header"},
        {"freq,speed\n490,1\n", "line 1: unknown column \"speed\""},
        {"freq,FREQ\n1,2\n", "line 1: column \"freq\" appears twice"},
        {"freq,rate\n490\n", "line 2: 1 fields, but the header has 2"},
        {"freq,rate\n490,9600,x\n", "line 2: 3 fields, but the header has 2"},
        {"label,freq\nok,490\nbad,3300\n", "line 3: freq: frequency \"3300\" MHz is beyond"},
        {"label,freq\nneg,-5\n", "line 2: freq: frequency \"-5\" is negative"},
        {"rate\n\n\n9601\n", "line 4: rate: unknown data rate"},
        {"id\n1.2.3\n", "line 2: id: product ID"},
        {"module_baud\n115200\n", "line 2: module_baud: unknown module baud rate"},
        {"module_parity\nspace\n", "line 2: module_parity: unknown parity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<TPlanRow> rows;
        std::string error;
        EXPECT_FALSE(ParsePlan(c.text, rows, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CliCsv, ReportRowsReadBackAsCsvWithTheHeadersColumns)
{
    TReportRow r;
    r.Row = 7;
    // The label holds a comma and quotes, so FormatReportRow must quote the field and double its
    // quotes.
    r.Label = "lot 4, \"B\"";
    r.Time = "2024-05-01T10:22:33+02:00";
    r.Port = "COM3 (/dev/ttyUSB0)";
    r.Result = "mismatch";
    // Both arrays decode into the _written and _read columns. 21 E6 66 is 433.919921875 MHz and 26
    // 48 00 is 490. Rate code 9 and baud code 0 fall outside the known values, so they print as
    // "code 9" and "code 0", while parity 2 prints as even.
    r.Written = std::array<uint8_t, 10>{1, 2, 3, 4, 0x21, 0xE6, 0x66, 3, 4, 0};
    r.ReadBack = std::array<uint8_t, 10>{1, 2, 3, 4, 0x26, 0x48, 0x00, 9, 0, 2};
    r.Detail = "read back other bytes than written";
    // The formatted row carries its own trailing newline, so rows can be concatenated as they are
    // below.
    const std::string line = FormatReportRow(r);
    EXPECT_EQ(line, "7,\"lot 4, \"\"B\"\"\",2024-05-01T10:22:33+02:00,COM3 (/dev/ttyUSB0),mismatch,"
                    "433.919921875,9600,1.2.3.4,9600,none,490,code 9,1.2.3.4,code 0,even,"
                    "01 02 03 04 21 E6 66 03 04 00,01 02 03 04 26 48 00 09 00 02,read back other bytes than written\n");

    // A row with no bytes leaves the value columns empty, yet it must still have as many fields as
    // the header.
    TReportRow empty;
    empty.Row = 2;
    empty.Result = "no-answer";
    empty.Detail = "no module answered within the wait time";

    std::vector<TCsvRecord> records;
    std::string error;
    // The header, the full row and the empty row are parsed as one file; equal field counts show
    // that both rows line up with kReportHeader.
    ASSERT_TRUE(ParseCsv(std::string(kReportHeader) + "\n" + line + FormatReportRow(empty), records, error)) << error;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Fields.size(), records[0].Fields.size());
    EXPECT_EQ(records[2].Fields.size(), records[0].Fields.size());
    EXPECT_EQ(records[1].Fields[1], "lot 4, \"B\"");
    EXPECT_EQ(records[2].Fields[4], "no-answer");
}

TEST(CliCsv, TimesAreLocalIso8601WithTheOffset)
{
    const char* old = std::getenv("TZ");
    // getenv's result is copied before setenv can change the environment, and TZ is put back at
    // the end so later tests keep the caller's zone.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC0", 1);
    // tzset makes the local-time functions use the TZ just set.
    tzset();
    EXPECT_EQ(IsoLocalTime(0), "1970-01-01T00:00:00+00:00");
    // In POSIX TZ syntax a negative offset means east of UTC, so "XYZ-5:30" is 5:30 ahead, and
    // epoch 0 shows 05:30 with +05:30.
    setenv("TZ", "XYZ-5:30", 1);
    tzset();
    EXPECT_EQ(IsoLocalTime(0), "1970-01-01T05:30:00+05:30");
    // The checks above are EXPECTs, so this restore runs even when they fail.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
