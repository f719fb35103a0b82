/*
 * Turns plan text into rows and report rows into text. ParseCsv splits the text into records of
 * trimmed or quoted fields, skipping blank and comment lines and holding to limits on size, record
 * length, field count and row count. ParsePlan maps the first record's column names onto module
 * fields and parses each later cell into them. On the output side, CsvField quotes a value when
 * needed, FormatReportRow builds one line in the order of kReportHeader, and IsoLocalTime stamps
 * it.
 */
#include "CliCsv.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace cli {

// Eighteen columns; FormatReportRow writes exactly this many per row, and OpenReport compares a
// file's first line with this text.
const char kReportHeader[] =
    "row,label,time,port,result,"
    "freq_written,rate_written,id_written,module_baud_written,module_parity_written,"
    "freq_read,rate_read,id_read,module_baud_read,module_parity_read,"
    "bytes_written,bytes_read,detail";

namespace {

std::string Trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string LineError(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

enum TColumn { colLabel, colFreq, colRate, colId, colModuleBaud, colModuleParity, colCount };
constexpr const char* kColumnNames[colCount] = {"label", "freq", "rate", "id", "module_baud", "module_parity"};

// ASCII only, so header names match in any case: "FREQ" and "Freq" both give freq.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Writes five values with four commas; an absent record gives five empty cells, so the column
// count stays the same either way.
void AppendValues(std::string& out, const std::optional<std::array<uint8_t, 10>>& b)
{
    if (!b) {
        out += ",,,,";
        return;
    }
    // Frame bytes 2..11: ID 0..3, frequency 3 bytes, rate, baud, parity.
    const uint8_t* p = b->data();
    out += FormatFrequency(DecodeFrequency(p[4], p[5], p[6])) + ",";
    out += CsvField(FormatDataRate(p[7])) + ",";
    out += FormatProductId(p) + ",";
    out += CsvField(FormatModuleBaud(p[8])) + ",";
    out += CsvField(FormatParity(p[9]));
}

}  // namespace

bool ParseCsv(std::string_view text, std::vector<TCsvRecord>& records, std::string& error)
{
    records.clear();
    if (text.size() > kMaxPlanBytes) {
        error = "the file is larger than " + std::to_string(kMaxPlanBytes >> 20) + " MiB";
        return false;
    }
    // A UTF-8 byte order mark at the start is dropped, so the first header name still matches.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) {
        // The line number is one more than the count of newlines before the first NUL.
        error = LineError(size_t(1 + std::count(text.begin(), text.begin() + long(text.find('\0')), '\n')),
                          "holds a NUL byte (not a text file?)");
        return false;
    }
    size_t pos = 0, line = 1;
    while (pos < text.size()) {
        const size_t start = pos;
        const size_t startLine = line;
        // Blank lines and comments.
        if (text[pos] == '\n' || text[pos] == '#' || (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
            const size_t nl = text.find('\n', pos);
            pos = nl == std::string_view::npos ? text.size() : nl + 1;
            ++line;
            continue;
        }
        TCsvRecord rec;
        rec.Line = startLine;
        std::string field;
        bool quoted = false, wasQuoted = false, endOfRecord = false;
        while (!endOfRecord) {
            // Length is measured from the record's start, so a quoted field spanning several lines
            // counts all of them.
            if (pos - start > kMaxRecordLength) {
                error = LineError(startLine, "the record is longer than " + std::to_string(kMaxRecordLength) + " characters");
                return false;
            }
            if (pos >= text.size()) {
                if (quoted) {
                    error = LineError(startLine, "a quoted field is not closed");
                    return false;
                }
                endOfRecord = true;
                break;
            }
            const char c = text[pos];
            if (quoted) {
                if (c == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                    } else {
                        quoted = false;
                        ++pos;
                    }
                } else {
                    // A newline inside quotes belongs to the field but still advances the line
                    // counter used by later messages.
                    if (c == '\n')
                        ++line;
                    field += c;
                    ++pos;
                }
                continue;
            }
            if (c == '"') {
                // A quote may open a field only after nothing but blanks: ' "x"' is accepted,
                // while 'a"b' and '"x" "y"' are refused.
                if (wasQuoted || !Trimmed(field).empty()) {
                    error = LineError(line, "a quote inside an unquoted field (write \"\" inside quotes)");
                    return false;
                }
                field.clear();
                quoted = wasQuoted = true;
                ++pos;
                continue;
            }
            if (c == ',' || c == '\n' || c == '\r') {
                // Quoted fields keep their text exactly; unquoted ones are trimmed: a, " b " gives
                // "a" and " b ".
                rec.Fields.push_back(wasQuoted ? field : Trimmed(field));
                if (rec.Fields.size() > kMaxFields) {
                    error = LineError(startLine, "more than " + std::to_string(kMaxFields) + " fields");
                    return false;
                }
                field.clear();
                wasQuoted = false;
                ++pos;
                if (c == '\r') {
                    if (pos < text.size() && text[pos] == '\n')
                        ++pos;
                    ++line;
                    endOfRecord = true;
                } else if (c == '\n') {
                    ++line;
                    endOfRecord = true;
                }
                continue;
            }
            // After a closing quote only blanks may follow before the next comma or line end; they
            // are dropped.
            if (wasQuoted && c != ' ' && c != '\t') {
                error = LineError(line, "text after a closing quote");
                return false;
            }
            if (!wasQuoted)
                field += c;
            ++pos;
        }
        // The last field of a record that ends at the end of the text, or after a final comma.
        if (pos >= text.size() && (!field.empty() || wasQuoted || text.back() == ','))
            rec.Fields.push_back(wasQuoted ? field : Trimmed(field));
        // A line of spaces alone counts as blank.
        const bool blank = rec.Fields.empty() || (rec.Fields.size() == 1 && rec.Fields[0].empty() && !wasQuoted);
        // Blank records are dropped here; a last record without a final newline has had its final
        // field pushed just above, and a trailing comma at the very end adds one empty field.
        if (!blank)
            records.push_back(std::move(rec));
        // One record more than kMaxRows is allowed because the header is counted among the
        // records.
        if (records.size() > kMaxRows + 1) {
            error = LineError(startLine, "more than " + std::to_string(kMaxRows) + " rows");
            return false;
        }
    }
    return true;
}

bool ParsePlan(std::string_view text, std::vector<TPlanRow>& rows, std::string& error)
{
    rows.clear();
    std::vector<TCsvRecord> records;
    if (!ParseCsv(text, records, error))
        return false;
    if (records.empty()) {
        error = "the plan is empty (it needs a header row such as: label,freq,rate,id,module_baud,module_parity)";
        return false;
    }
    const TCsvRecord& header = records.front();
    std::vector<int> columns;
    // have guards against a column named twice; columns maps each position in a row to its column,
    // so the header may list the columns in any order and leave some out.
    bool have[colCount] = {};
    for (const std::string& raw : header.Fields) {
        const std::string name = Lower(raw);
        int found = -1;
        for (int k = 0; k < colCount; ++k)
            if (name == kColumnNames[k])
                found = k;
        if (found < 0) {
            error = LineError(header.Line, "unknown column \"" + raw +
                                               "\" (the columns are label, freq, rate, id, module_baud, module_parity)");
            return false;
        }
        if (have[found]) {
            error = LineError(header.Line, "column \"" + name + "\" appears twice");
            return false;
        }
        have[found] = true;
        columns.push_back(found);
    }
    if (records.size() == 1) {
        error = "the plan has no rows after its header";
        return false;
    }
    for (size_t r = 1; r < records.size(); ++r) {
        const TCsvRecord& rec = records[r];
        // Every row must have exactly as many fields as the header, a trailing empty one included.
        if (rec.Fields.size() != columns.size()) {
            error = LineError(rec.Line, std::to_string(rec.Fields.size()) + " fields, but the header has " +
                                            std::to_string(columns.size()));
            return false;
        }
        TPlanRow row;
        row.Line = rec.Line;
        for (size_t k = 0; k < columns.size(); ++k) {
            const std::string& v = rec.Fields[k];
            if (columns[k] == colLabel) {
                row.Label = v;
                continue;
            }
            // An empty cell is skipped, so its field keeps its default in row.Fields.
            if (v.empty())
                continue;
            std::string why;
            bool ok = true;
            switch (columns[k]) {
            case colFreq: {
                double f = 0;
                ok = ParseFrequency(v, f, why);
                row.Fields.FrequencyMHz = f;
                break;
            }
            case colRate: {
                uint8_t c = 0;
                ok = ParseDataRate(v, c, why);
                row.Fields.DataRateCode = c;
                break;
            }
            case colId: {
                std::array<uint8_t, 4> id{};
                ok = ParseProductId(v, id, why);
                row.Fields.ProductId = id;
                break;
            }
            case colModuleBaud: {
                uint8_t c = 0;
                ok = ParseModuleBaud(v, c, why);
                row.Fields.BaudCode = c;
                break;
            }
            case colModuleParity: {
                uint8_t c = 0;
                ok = ParseParityName(v, c, why);
                row.Fields.ParityCode = c;
                break;
            }
            default:
                break;
            }
            if (!ok) {
                error = LineError(rec.Line, std::string(kColumnNames[columns[k]]) + ": " + why);
                return false;
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

std::string CsvField(std::string_view text)
{
    // Quotes a value holding a comma, quote, CR or LF, or starting or ending with a space, which
    // ParseCsv would otherwise split or trim; inner quotes are doubled, so a "b" becomes "a
    // ""b""".
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!needsQuotes)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string FormatReportRow(const TReportRow& row)
{
    std::string out = std::to_string(row.Row) + "," + CsvField(row.Label) + "," + CsvField(row.Time) + "," +
                      CsvField(row.Port) + "," + CsvField(row.Result) + ",";
    AppendValues(out, row.Written);
    out += ",";
    AppendValues(out, row.ReadBack);
    out += ",";
    // The raw ten bytes go in hex after the decoded values, empty when the record is absent.
    out += row.Written ? HexBytes(row.Written->data(), 10) : std::string();
    out += ",";
    out += row.ReadBack ? HexBytes(row.ReadBack->data(), 10) : std::string();
    out += "," + CsvField(row.Detail) + "\n";
    return out;
}

std::string IsoLocalTime(long long unixSeconds)
{
    const time_t t = time_t(unixSeconds);
    tm local{};
    localtime_r(&t, &local);
    char text[40];
    // strftime returns 0 when the text does not fit, and the time is then left empty.
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0)
        return std::string();
    // The colon is inserted only when the fifth character from the end is a sign, so -0530 becomes
    // -05:30 and any other ending is left as it is.
    std::string s = text;
    // +0200 -> +02:00
    if (s.size() >= 5 && (s[s.size() - 5] == '+' || s[s.size() - 5] == '-'))
        s.insert(s.size() - 2, ":");
    return s;
}

}  // namespace cli
