/*
 * Parses command-line and plan values into module parameter codes, and formats codes back into
 * text. Each parser returns false with a one-line error that quotes the input through Quoted. The
 * code tables are shared by both directions: a rate's code is its index in kDataRates, and a
 * module baud code is that index plus one. ParamsFromBytes and MergeFields build the ModuleParams
 * to write from a read-back record and the fields the user gave.
 */
#include "CliValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

constexpr int kDataRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};       // code = index
constexpr int kPortBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr const char* kParityNames[] = {"none", "odd", "even"};
constexpr const char kRateList[] = "1200, 2400, 4800, 9600, 19200, 38400 or 57600";

std::string Quoted(std::string_view text)
{
    // Long or odd input is cut and made printable, so an error line stays one short line.
    std::string out = "\"";
    // Only the first 40 characters are shown, and any byte outside printable ASCII becomes '?'.
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (text.size() > 40)
        out += "...";
    return out + "\"";
}

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A plain unsigned decimal of at most 9 digits.
bool ParseUnsigned(std::string_view text, long& out)
{
    // At most nine digits keeps the value below 10^9, so the sum cannot overflow a long. Signs,
    // spaces and empty text are refused.
    if (!AllDigits(text) || text.size() > 9)
        return false;
    long v = 0;
    for (char c : text)
        v = v * 10 + (c - '0');
    out = v;
    return true;
}

// Digits with at most one '.', at least one digit, no sign or exponent.
bool PlainDecimal(std::string_view text)
{
    if (text.empty() || text.size() > 32)
        return false;
    int digits = 0, dots = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return false;
    }
    return digits > 0 && dots <= 1;
}

bool ToDouble(std::string_view text, double& out)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
    // The whole text must be consumed, so text such as "1.2.3" is refused here even though a
    // number could be read from its start.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

ModuleParams ParamsFromBytes(const uint8_t b[10])
{
    ModuleParams p;
    std::memcpy(p.productId, b, 4);
    // The frequency is decoded from bytes 4..6 of the record.
    p.frequencyMHz = FrequencyCarrying(b + 4);
    p.dataRateCode = b[7];
    p.baudCode = b[8];
    p.parityCode = b[9];
    return p;
}

ModuleParams MergeFields(const ModuleParams& base, const TModuleFields& f)
{
    ModuleParams p = base;
    // Only the fields the user gave replace the base; a field left empty keeps the module's value.
    if (f.FrequencyMHz)
        p.frequencyMHz = *f.FrequencyMHz;
    if (f.DataRateCode)
        p.dataRateCode = *f.DataRateCode;
    if (f.ProductId)
        std::memcpy(p.productId, f.ProductId->data(), 4);
    if (f.BaudCode)
        p.baudCode = *f.BaudCode;
    if (f.ParityCode)
        p.parityCode = *f.ParityCode;
    return p;
}

bool ParseFrequency(std::string_view text, double& out, std::string& error)
{
    if (text.empty()) {
        error = "the frequency is empty";
        return false;
    }
    // A minus sign followed by a plain number gets its own message; anything else that is not a
    // plain decimal gets the general one.
    if (text[0] == '-' && PlainDecimal(text.substr(1))) {
        error = "frequency " + Quoted(text) + " is negative; the frame carries 0 up to below 3276.8 MHz";
        return false;
    }
    double v = 0;
    if (!PlainDecimal(text) || !ToDouble(text, v)) {
        error = "frequency " + Quoted(text) + " is not a number of MHz such as 433.92";
        return false;
    }
    // The limit is the largest value the frame's 24-bit field carries, so a value at or above it
    // is refused rather than wrapped.
    if (v >= kFrequencyLimitMHz) {
        error = "frequency " + Quoted(text) +
                " MHz is beyond what the frame carries (its 24-bit field holds up to below 3276.8 MHz)";
        return false;
    }
    out = v;
    return true;
}

bool ParseDataRate(std::string_view text, uint8_t& code, std::string& error)
{
    long v = 0;
    if (ParseUnsigned(text, v))
        for (size_t i = 0; i < std::size(kDataRates); ++i)
            if (kDataRates[i] == v) {
                code = uint8_t(i);
                return true;
            }
    error = "unknown data rate " + Quoted(text) + " (the module's rates are " + kRateList + " bps)";
    return false;
}

bool ParseProductId(std::string_view text, std::array<uint8_t, 4>& out, std::string& error)
{
    std::array<uint8_t, 4> id{};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find('.', pos);
        const bool last = i == 3;
        // Parts 1..3 must each end in a dot, and the last must have none. For example, "1.2.3"
        // fails at the fourth part, and "1.2.3.4.5" leaves "4.5" as the last part, which is then
        // refused.
        if ((dot == std::string_view::npos) != last) {
            error = "product ID " + Quoted(text) + " must be four numbers 0..255 separated by dots, such as 1.2.3.4";
            return false;
        }
        const std::string_view part = text.substr(pos, last ? std::string_view::npos : dot - pos);
        long v = 0;
        // More than three digits is refused before the range check, so "0255" fails as badly
        // formed rather than as too big.
        if (!ParseUnsigned(part, v) || part.size() > 3) {
            error = "product ID " + Quoted(text) + " must be four numbers 0..255 separated by dots, such as 1.2.3.4";
            return false;
        }
        if (v > 255) {
            error = "product ID " + Quoted(text) + ": " + std::string(part) + " does not fit in a byte (0..255)";
            return false;
        }
        id[size_t(i)] = uint8_t(v);
        pos = dot + 1;
    }
    out = id;
    return true;
}

bool ParseModuleBaud(std::string_view text, uint8_t& code, std::string& error)
{
    long v = 0;
    if (ParseUnsigned(text, v))
        for (size_t i = 0; i < std::size(kDataRates); ++i)
            if (kDataRates[i] == v) {
                // Module baud codes start at 1: 9600 is index 3 in kDataRates, so it becomes code
                // 4, which ModuleBaudBps maps back to 9600.
                code = uint8_t(i + 1);
                return true;
            }
    error = "unknown module baud rate " + Quoted(text) + " (the module's rates are " + kRateList + ")";
    return false;
}

bool ParseParityName(std::string_view text, uint8_t& code, std::string& error)
{
    for (uint8_t i = 0; i < 3; ++i)
        if (EqualsNoCase(text, kParityNames[i]) || (i == 0 && EqualsNoCase(text, "no"))) {
            code = i;
            return true;
        }
    error = "unknown parity " + Quoted(text) + " (use none, odd or even)";
    return false;
}

bool ParsePortBaud(std::string_view text, int& baud, std::string& error)
{
    long v = 0;
    if (ParseUnsigned(text, v))
        for (int b : kPortBauds)
            if (b == v) {
                baud = b;
                return true;
            }
    error = "unsupported baud rate " + Quoted(text) + " (use 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)";
    return false;
}

bool ParseSeconds(std::string_view text, double min, double max, double& out, std::string& error)
{
    double v = 0;
    if (!PlainDecimal(text) || !ToDouble(text, v) || v < min || v > max) {
        char range[80];
        std::snprintf(range, sizeof range, "%g to %g", min, max);
        error = Quoted(text) + " is not a number of seconds from " + range;
        return false;
    }
    out = v;
    return true;
}

bool ParseMilliseconds(std::string_view text, int min, int max, int& out, std::string& error)
{
    long v = 0;
    if (!ParseUnsigned(text, v) || v < min || v > max) {
        error = Quoted(text) + " is not a number of milliseconds from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    }
    out = int(v);
    return true;
}

bool ParsePortName(std::string_view text, TPortName& out, std::string& error)
{
    // A text starting with '/' is taken as a device path with port number 0; it is not checked
    // here.
    if (!text.empty() && text[0] == '/') {
        out = TPortName{0, std::string(text)};
        return true;
    }
    std::string_view rest = text;
    if (rest.substr(0, 4) == "\\\\.\\")
        rest.remove_prefix(4);
    long v = 0;
    // "COM" matches in any case, and the check on rest[3] refuses a leading zero, so "COM0" and
    // "COM05" fail.
    if (rest.size() > 3 && EqualsNoCase(rest.substr(0, 3), "com") && rest[3] != '0' &&
        ParseUnsigned(rest.substr(3), v) && v >= 1 && v <= 255) {
        out = TPortName{unsigned(v), std::string()};
        return true;
    }
    error = "port " + Quoted(text) + " is neither COMn (n = 1..255) nor a device path such as /dev/ttyUSB0";
    return false;
}

// A return of 0 means an unknown code; the formatters and JSON output take 0 as unknown.
int DataRateBps(uint8_t code) { return code < std::size(kDataRates) ? kDataRates[code] : 0; }

int ModuleBaudBps(uint8_t code)
{
    return code >= 1 && code <= std::size(kDataRates) ? kDataRates[code - 1] : 0;
}

const char* ParityName(uint8_t code) { return code < 3 ? kParityNames[code] : ""; }

std::string FormatFrequency(double mhz)
{
    char text[64];
    // Fifteen significant digits show a decoded frequency in full, for example 433.919921875.
    std::snprintf(text, sizeof text, "%.15g", mhz);
    return text;
}

std::string HexBytes(const uint8_t* data, size_t len)
{
    std::string out;
    out.reserve(len * 3);
    char cell[4];
    for (size_t i = 0; i < len; ++i) {
        // Bytes are written in upper-case hex with one space between them, so {0x21, 0xE6, 0x66}
        // gives "21 E6 66"; each cell holds at most " XX" and its NUL.
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", data[i]);
        out += cell;
    }
    return out;
}

std::string FormatProductId(const uint8_t id[4])
{
    return std::to_string(id[0]) + "." + std::to_string(id[1]) + "." + std::to_string(id[2]) + "." +
           std::to_string(id[3]);
}

std::string FormatDataRate(uint8_t code)
{
    const int bps = DataRateBps(code);
    // An unknown code is shown by its number, such as "code 9", so a report row never shows a
    // guessed rate.
    return bps ? std::to_string(bps) : "code " + std::to_string(code);
}

std::string FormatModuleBaud(uint8_t code)
{
    const int bps = ModuleBaudBps(code);
    return bps ? std::to_string(bps) : "code " + std::to_string(code);
}

std::string FormatParity(uint8_t code)
{
    return code < 3 ? std::string(kParityNames[code]) : "code " + std::to_string(code);
}

}  // namespace cli
