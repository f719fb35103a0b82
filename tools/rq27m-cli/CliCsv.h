// The batch's files: the plan (one module per row) and the report (one row per module done).
//
// Plan: CSV with a header row naming its columns, in any order: label, freq, rate, id,
// module_baud, module_parity (all optional, at least one). A cell left empty is taken from the
// module. Values are written as on the command line (433.92, 9600, 1.2.3.4, 9600, none).
// Blank lines and lines starting with '#' are skipped.
//
// Report: CSV with the header kReportHeader; see FormatReportRow.
//
// Decisions:
// - The whole plan is read and checked before the first module is touched: a typing error in
//   row 80 must not surface after 79 modules are done. Every error names its line.
// - Fields may be quoted ("..." with "" for a quote) so labels can hold commas; spaces around
//   unquoted fields are dropped. A row must have as many fields as the header: a short row is
//   more likely a slip than a wish to leave trailing fields to the module.
// - Bounds: the plan is at most kMaxPlanBytes, a record at most kMaxRecordLength characters and
//   kMaxFields fields, at most kMaxRows rows; anything beyond is refused with its line, never
//   truncated. NUL bytes are refused.
#pragma once

#include "CliValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

constexpr size_t kMaxPlanBytes = 4u << 20;
constexpr size_t kMaxRecordLength = 4096;
constexpr size_t kMaxFields = 32;
constexpr size_t kMaxRows = 100000;

struct TCsvRecord {
    size_t Line = 0;  // where the record starts, counting from 1
    std::vector<std::string> Fields;
};

// Splits CSV text into records (see Decisions); blank and comment lines are left out.
bool ParseCsv(std::string_view text, std::vector<TCsvRecord>& records, std::string& error);

struct TPlanRow {
    size_t Line = 0;
    std::string Label;
    TModuleFields Fields;
};

bool ParsePlan(std::string_view text, std::vector<TPlanRow>& rows, std::string& error);

// "row,label,time,port,result,freq_written,...,detail"
extern const char kReportHeader[];

struct TReportRow {
    size_t Row = 0;         // plan row, counting data rows from 1
    std::string Label;
    std::string Time;       // local ISO 8601 time the module was finished
    std::string Port;
    std::string Result;     // ok, no-answer, mismatch, error
    std::optional<std::array<uint8_t, 10>> Written;   // frame bytes 2..11 sent
    std::optional<std::array<uint8_t, 10>> ReadBack;  // response bytes 2..11 read back
    std::string Detail;
};

// One report line, ending in '\n'. Values are shown from the bytes: freq in MHz as the window
// shows it, rate and module_baud in bps, id as A.B.C.D, module_parity by name (a code the
// module does not define as "code N"), and the ten bytes in hexadecimal.
std::string FormatReportRow(const TReportRow& row);

// A CSV field, quoted when it holds a comma, quote, CR or LF, or starts or ends with a space.
std::string CsvField(std::string_view text);

// Local time as 2024-05-01T10:22:33+02:00.
std::string IsoLocalTime(long long unixSeconds);

}  // namespace cli
