// Values of the command-line programmer: parsing and range checks of everything an operator
// types or a plan file holds, the names of the module's codes, and their text forms.
//
// Decisions:
// - A value the frame cannot carry is refused, never wrapped: a frequency must lie in
//   0 <= f < 3276.8 MHz (byte 6 counts whole units of 12.8 MHz up to 255), product ID bytes
//   0..255, rates and baud rates only those the module has a code for. Refusals carry one
//   clear sentence that the caller prefixes with where the value came from.
// - Numbers are plain decimals: no sign other than a leading '-' (refused as negative for a
//   frequency), no exponent, hexadecimal, "inf" or "nan", so a typing slip cannot turn into a
//   surprising frame.
// - The frequency is shown as the window shows it: general format with up to 15 significant
//   digits (433.919921875, 490). Values in the frame's range never need an exponent.
// - A field taken from the module keeps the module's own bytes. Decoding a frequency and encoding
//   the result again gives one step less for about one byte pattern in twenty (the decoded value
//   lies a hair below the step and encoding truncates), so the record built from a response
//   uses, for the frequency, a value that encodes to exactly the bytes read (FrequencyCarrying).
//   Otherwise writing only --id would also lower the frequency by 1/5120 MHz.
// - Parsers are pure (no I/O) so table tests cover them.
#pragma once

#include "serial/ModuleParams.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The highest frequency the 24-bit field carries is just below this.
constexpr double kFrequencyLimitMHz = 3276.8;

// Module fields given by the operator; a field left empty is taken from the module.
struct TModuleFields {
    std::optional<double> FrequencyMHz;
    std::optional<uint8_t> DataRateCode;
    std::optional<std::array<uint8_t, 4>> ProductId;
    std::optional<uint8_t> BaudCode;
    std::optional<uint8_t> ParityCode;

    bool Complete() const { return FrequencyMHz && DataRateCode && ProductId && BaudCode && ParityCode; }
    bool Empty() const { return !FrequencyMHz && !DataRateCode && !ProductId && !BaudCode && !ParityCode; }
};

// A frequency in MHz whose encoding is exactly these three frame bytes (serial/ModuleParams.h).
using ::FrequencyCarrying;
// The record whose write command carries exactly these parameter bytes (frame bytes 2..11).
ModuleParams ParamsFromBytes(const uint8_t bytes[10]);

// The record the write command is built from: base with every given field replaced.
ModuleParams MergeFields(const ModuleParams& base, const TModuleFields& fields);

// Each parser returns true and sets out, or returns false with a sentence in error.
bool ParseFrequency(std::string_view text, double& out, std::string& error);
bool ParseDataRate(std::string_view text, uint8_t& code, std::string& error);      // "9600" -> 3
bool ParseProductId(std::string_view text, std::array<uint8_t, 4>& out, std::string& error);  // "1.2.3.4"
bool ParseModuleBaud(std::string_view text, uint8_t& code, std::string& error);    // "9600" -> 4
bool ParseParityName(std::string_view text, uint8_t& code, std::string& error);    // none/odd/even -> 0/1/2
bool ParsePortBaud(std::string_view text, int& baud, std::string& error);          // the PC side's rates
bool ParseSeconds(std::string_view text, double min, double max, double& out, std::string& error);
bool ParseMilliseconds(std::string_view text, int min, int max, int& out, std::string& error);

// A port as given: "COM3", "com12", "\\.\COM12" -> number; "/dev/..." -> path (number 0).
struct TPortName {
    unsigned Number = 0;
    std::string Path;
};
bool ParsePortName(std::string_view text, TPortName& out, std::string& error);

// Bit rates of the codes; 0 for a code the module does not define.
int DataRateBps(uint8_t code);    // 0..6
int ModuleBaudBps(uint8_t code);  // 1..7
// "none", "odd", "even"; "" for another code.
const char* ParityName(uint8_t code);

// As the window shows the frequency (see Decisions).
std::string FormatFrequency(double mhz);
// "AF F2 00 ..." (upper case, one space between bytes, none at the end).
std::string HexBytes(const uint8_t* data, size_t len);
// "1.2.3.4"
std::string FormatProductId(const uint8_t id[4]);
// "9600" for a known code, "code 9" for another; the same for baud, and "none"/"code 5" for parity.
std::string FormatDataRate(uint8_t code);
std::string FormatModuleBaud(uint8_t code);
std::string FormatParity(uint8_t code);

}  // namespace cli
