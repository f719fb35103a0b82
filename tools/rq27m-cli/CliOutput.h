// What rq27m-cli prints about a parameter record: a text block for people and JSON for programs.
// Both are made from the ten parameter bytes of a frame (bytes 2..11), so what is shown is
// exactly what the frame carried.
//
// Decisions:
// - JSON is one object on one line (pipe it through a formatter to read it); codes the module
//   does not define show their number with null for the rate or name, never a guess.
// - The frequency is a JSON number written as the window shows it (15 significant digits), with
//   its three frame bytes beside it for an exact comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

// Frame bytes 2..11: ID 1..4, frequency (3 bytes), data-rate code, baud code, parity code.
using TParamBytes = uint8_t[10];

// "frequency      433.919921875 MHz (bytes 21 E6 66)\n..." (five lines).
std::string RecordText(const uint8_t bytes[10]);
// {"frequency_mhz":...,"frequency_bytes":"21 E6 66","data_rate":{"code":3,"bps":9600},...}
std::string RecordJson(const uint8_t bytes[10]);

// A JSON string literal, with control characters and non-ASCII bytes escaped.
std::string JsonString(std::string_view text);

}  // namespace cli
