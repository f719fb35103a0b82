/*
 * Turns the ten parameter bytes of a frame into a five-line text block or a one-line JSON object.
 * Bytes 0..3 are the product ID, 4..6 the frequency, 7 the data-rate code, 8 the module baud code
 * and 9 the parity code; the lookups come from CliValues. JsonString escapes every string that
 * goes into the JSON.
 */
#include "CliOutput.h"

#include "CliValues.h"
#include "serial/ModuleParams.h"

#include <cstdio>

namespace cli {

namespace {

// With name non-null the code's name is used, and an empty name becomes null. Otherwise value is
// used, and 0 becomes null. For example, code 9 for the rate gives {"code":9,"bps":null}.
std::string CodeJson(uint8_t code, const char* key, int value, const char* name)
{
    std::string out = "{\"code\":" + std::to_string(code) + ",\"" + key + "\":";
    if (name)
        out += *name ? JsonString(name) : "null";
    else
        out += value ? std::to_string(value) : "null";
    return out + "}";
}

}  // namespace

std::string RecordText(const uint8_t b[10])
{
    const uint8_t rate = b[7], baud = b[8], parity = b[9];
    std::string out;
    out += "frequency      " + FormatFrequency(DecodeFrequency(b[4], b[5], b[6])) + " MHz (bytes " +
           HexBytes(b + 4, 3) + ")\n";
    out += "data rate      " + (DataRateBps(rate) ? std::to_string(DataRateBps(rate)) + " bps" : std::string("unknown")) +
           " (code " + std::to_string(rate) + ")\n";
    out += "product ID     " + FormatProductId(b) + "\n";
    out += "module baud    " + (ModuleBaudBps(baud) ? std::to_string(ModuleBaudBps(baud)) : std::string("unknown")) +
           " (code " + std::to_string(baud) + ")\n";
    // ParityName returns an empty string for a code it does not know, shown here as "unknown".
    out += "module parity  " + std::string(*ParityName(parity) ? ParityName(parity) : "unknown") + " (code " +
           std::to_string(parity) + ")\n";
    return out;
}

std::string RecordJson(const uint8_t b[10])
{
    std::string out = "{\"frequency_mhz\":" + FormatFrequency(DecodeFrequency(b[4], b[5], b[6]));
    out += ",\"frequency_bytes\":" + JsonString(HexBytes(b + 4, 3));
    out += ",\"data_rate\":" + CodeJson(b[7], "bps", DataRateBps(b[7]), nullptr);
    out += ",\"product_id\":" + JsonString(FormatProductId(b));
    out += ",\"module_baud\":" + CodeJson(b[8], "bps", ModuleBaudBps(b[8]), nullptr);
    out += ",\"module_parity\":" + CodeJson(b[9], "name", 0, ParityName(b[9]));
    return out + "}";
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace cli
