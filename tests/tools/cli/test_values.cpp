// rq27m-cli's values: what an operator may type, what is refused and why, and how a record is
// shown. The frame must never carry a silently wrapped value.
#include "CliOutput.h"
#include "CliValues.h"

#include "serial/ModuleParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace cli;

// Each row runs ParseFrequency: accepted rows must store exactly the listed value, refused rows
// must put the listed phrase somewhere in the error. The refused rows show the grammar: plain
// decimal digits with at most one point, and no sign, exponent, hex prefix, comma, space or words
// such as inf and nan.
TEST(CliValues, FrequenciesAcceptedAndRefused)
{
    struct Case {
        const char* text;
        bool ok;
        double value;       // when ok
        const char* error;  // a part of the message when refused
    };
    // The limit falls between 3276.79 and 3276.8: 3276.8 MHz is 2^24 steps of 1/5120 MHz, one step
    // more than three bytes hold, so it and anything above it, however slightly, are refused.
    const Case cases[] = {
        {"433.92", true, 433.92, nullptr},
        {"490", true, 490, nullptr},
        {"490.", true, 490, nullptr},
        {"0", true, 0, nullptr},
        {"3276.79", true, 3276.79, nullptr},
        {"3276.8", false, 0, "beyond what the frame carries"},
        {"3276.80000001", false, 0, "beyond what the frame carries"},
        {"5000", false, 0, "beyond what the frame carries"},
        {"-1", false, 0, "negative"},
        {"-0.5", false, 0, "negative"},
        {"", false, 0, "empty"},
        {"abc", false, 0, "not a number"},
        {"1e3", false, 0, "not a number"},
        {"inf", false, 0, "not a number"},
        {"nan", false, 0, "not a number"},
        {"0x10", false, 0, "not a number"},
        {"433,92", false, 0, "not a number"},
        {"1.2.3", false, 0, "not a number"},
        {" 433", false, 0, "not a number"},
        {"+433", false, 0, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -1 so that an accepted "0" proves the parser really stored zero.
        double v = -1;
        std::string error;
        // Streaming the error makes a wrong verdict print the parser's own message.
        EXPECT_EQ(ParseFrequency(c.text, v, error), c.ok) << error;
        if (c.ok)
            EXPECT_EQ(v, c.value);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Everything below the limit fits the integer byte: no accepted value wraps to a low frequency.
TEST(CliValues, TheHighestAcceptedFrequencyDoesNotWrap)
{
    double v = 0;
    std::string error;
    // 3276.7999999 MHz times 5120 is just under 2^24; the top byte must come out 0xFF, so the
    // encoder must not let this value reach 2^24 and wrap to 00.
    ASSERT_TRUE(ParseFrequency("3276.7999999", v, error)) << error;
    uint8_t b[3];
    EncodeFrequency(v, b);
    EXPECT_EQ(b[0], 0xFF);
    // nextafter gives the largest double below kFrequencyLimitMHz, the closest any accepted input
    // can come to the limit.
    EncodeFrequency(std::nextafter(kFrequencyLimitMHz, 0.0), b);
    EXPECT_EQ(b[0], 0xFF);
}

// Three parsers share one signature and one table; code -1 marks a refused text, which must leave
// a non-empty error. The mappings differ: rate 1200 is code 0 but module baud 1200 is code 1, and
// parity names match without regard to case, with NO accepted for none.
TEST(CliValues, CodesAndTheirNames)
{
    struct Case {
        const char* what;
        bool (*parse)(std::string_view, uint8_t&, std::string&);
        const char* text;
        int code;  // -1: refused
    };
    const Case cases[] = {
        {"rate", ParseDataRate, "1200", 0},          {"rate", ParseDataRate, "9600", 3},
        {"rate", ParseDataRate, "57600", 6},         {"rate", ParseDataRate, "115200", -1},
        {"rate", ParseDataRate, "9601", -1},         {"rate", ParseDataRate, "fast", -1},
        {"rate", ParseDataRate, "", -1},             {"rate", ParseDataRate, "9600bps", -1},
        {"baud", ParseModuleBaud, "1200", 1},        {"baud", ParseModuleBaud, "9600", 4},
        {"baud", ParseModuleBaud, "57600", 7},       {"baud", ParseModuleBaud, "115200", -1},
        {"baud", ParseModuleBaud, "0", -1},          {"parity", ParseParityName, "none", 0},
        {"parity", ParseParityName, "NO", 0},        {"parity", ParseParityName, "Odd", 1},
        {"parity", ParseParityName, "even", 2},      {"parity", ParseParityName, "mark", -1},
        {"parity", ParseParityName, "2", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.text);
        // 99 is no valid code, so a parse that reports success without storing shows up as a
        // mismatch.
        uint8_t code = 99;
        std::string error;
        EXPECT_EQ(c.parse(c.text, code, error), c.code >= 0) << error;
        if (c.code >= 0)
            EXPECT_EQ(code, c.code);
        else
            EXPECT_FALSE(error.empty());
    }
    // The reverse lookups give 0 bps for codes without a rate (data rate 7, module baud 0), and
    // the formatters fall back to "code N" for such codes.
    EXPECT_EQ(DataRateBps(3), 9600);
    EXPECT_EQ(DataRateBps(7), 0);
    EXPECT_EQ(ModuleBaudBps(0), 0);
    EXPECT_EQ(ModuleBaudBps(7), 57600);
    EXPECT_EQ(FormatDataRate(9), "code 9");
    EXPECT_EQ(FormatParity(2), "even");
    EXPECT_EQ(FormatParity(3), "code 3");
}

// Only accepted rows compare the stored bytes. The refused rows show that each of the four parts
// must be a plain decimal 0..255 without leading zeros, sign or empty part.
TEST(CliValues, ProductIds)
{
    struct Case {
        const char* text;
        std::array<uint8_t, 4> id;  // all 0 with ok false: refused
        bool ok;
    };
    const Case cases[] = {
        {"1.2.3.4", {1, 2, 3, 4}, true},
        {"52.117.197.140", {52, 117, 197, 140}, true},
        {"0.0.0.0", {0, 0, 0, 0}, true},
        {"255.255.255.255", {255, 255, 255, 255}, true},
        {"1.2.3.256", {}, false},
        {"300.1.1.1", {}, false},
        {"1.2.3", {}, false},
        {"1.2.3.4.5", {}, false},
        {"1..3.4", {}, false},
        {"1.2.3.", {}, false},
        {"-1.2.3.4", {}, false},
        {"1,2,3,4", {}, false},
        {"0001.2.3.4", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled with 9 so that a success must overwrite all four bytes to match.
        std::array<uint8_t, 4> id{9, 9, 9, 9};
        std::string error;
        EXPECT_EQ(ParseProductId(c.text, id, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(id, c.id);
        }
    }
}

TEST(CliValues, PortNamesAndLineSettings)
{
    struct Case {
        const char* text;
        bool ok;
        unsigned number;
        const char* path;
    };
    const Case cases[] = {
        {"COM3", true, 3, ""},          {"com12", true, 12, ""},       {"\\\\.\\COM200", true, 200, ""},
        {"COM255", true, 255, ""},      {"COM256", false, 0, ""},      {"COM0", false, 0, ""},
        {"COM03", false, 0, ""},        {"COM", false, 0, ""},         {"3", false, 0, ""},
        {"/dev/ttyUSB0", true, 0, "/dev/ttyUSB0"},                     {"ttyUSB0", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPortName p;
        std::string error;
        EXPECT_EQ(ParsePortName(c.text, p, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(p.Number, c.number);
            EXPECT_EQ(p.Path, c.path);
        }
    }
    int baud = 0;
    std::string error;
    EXPECT_TRUE(ParsePortBaud("115200", baud, error));
    EXPECT_EQ(baud, 115200);
    // 100000 is refused although it lies inside the 1200 to 115200 span the usage text gives.
    EXPECT_FALSE(ParsePortBaud("100000", baud, error));
    double s = 0;
    // ParseSeconds takes its bounds as arguments; 0 is below the 0.05 minimum given here.
    EXPECT_TRUE(ParseSeconds("0.5", 0.05, 3600, s, error));
    EXPECT_EQ(s, 0.5);
    EXPECT_FALSE(ParseSeconds("0", 0.05, 3600, s, error));
    EXPECT_FALSE(ParseSeconds("-1", 0.05, 3600, s, error));
}

// A field taken from the module keeps the module's bytes, for every frequency the frame can
// hold: decoding and encoding again loses a step for about one pattern in twenty.
TEST(CliValues, FrequencyBytesReadAreWrittenBackUnchanged)
{
    // Visits all 2^24 three-byte patterns. The plain decode-then-encode path runs only on every
    // 64th pattern and only has to fail at least once; FrequencyCarrying must reproduce every
    // pattern, and just the first four mismatches are reported to keep the output bounded.
    unsigned naiveLosses = 0, losses = 0;
    for (uint32_t v = 0; v < (1u << 24); ++v) {
        const uint8_t b[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        uint8_t naive[3], kept[3];
        if (v % 64 == 0) {
            EncodeFrequency(DecodeFrequency(b[0], b[1], b[2]), naive);
            naiveLosses += std::memcmp(naive, b, 3) != 0;
        }
        EncodeFrequency(FrequencyCarrying(b), kept);
        if (std::memcmp(kept, b, 3) != 0 && ++losses < 5)
            ADD_FAILURE() << "bytes " << HexBytes(b, 3) << " come back as " << HexBytes(kept, 3);
    }
    EXPECT_GT(naiveLosses, 0u);  // the fault this guards against exists
    EXPECT_EQ(losses, 0u);
}

// Fields left unset in f come from the module's ten bytes. The first frame changes only the
// product ID and parity and must keep BB 00 00 exactly; the second sets every field, so 490 MHz is
// encoded anew as 26 48 00 (490 × 5120 = 2508800 = 0x264800).
TEST(CliValues, MergedRecordKeepsWhatWasNotGiven)
{
    // BB 00 00 (2393.6 MHz) is one of the patterns a plain decode/encode lowers.
    const uint8_t module[10] = {1, 2, 3, 4, 0xBB, 0x00, 0x00, 3, 4, 0};
    TModuleFields f;
    f.ProductId = std::array<uint8_t, 4>{9, 8, 7, 6};
    f.ParityCode = 2;
    uint8_t frame[kModuleFrameSize];
    BuildWriteCommand(MergeFields(ParamsFromBytes(module), f), frame);
    EXPECT_EQ(HexBytes(frame, kModuleFrameSize), "AF F1 09 08 07 06 BB 00 00 03 04 02 82 0A");

    f.FrequencyMHz = 490;
    f.DataRateCode = 3;
    f.ProductId = std::array<uint8_t, 4>{52, 117, 197, 140};
    f.BaudCode = 4;
    f.ParityCode = 0;
    // Asserting here stops the test before a frame built from a partly filled record would be
    // compared.
    ASSERT_TRUE(f.Complete());
    BuildWriteCommand(MergeFields(ParamsFromBytes(module), f), frame);
    EXPECT_EQ(HexBytes(frame, kModuleFrameSize), "AF F1 34 75 C5 8C 26 48 00 03 04 00 0F 0A");
}

TEST(CliOutput, RecordAsTextAndJson)
{
    // Bytes 0 to 3 are the product ID, 4 to 6 the frequency, then the data rate, module baud and
    // parity codes; 0x21E666 is 2221670 steps, and 2221670 / 5120 is exactly 433.919921875.
    const uint8_t known[10] = {1, 2, 3, 4, 0x21, 0xE6, 0x66, 3, 4, 0};
    EXPECT_EQ(RecordText(known), "frequency      433.919921875 MHz (bytes 21 E6 66)\n"
                                 "data rate      9600 bps (code 3)\n"
                                 "product ID     1.2.3.4\n"
                                 "module baud    9600 (code 4)\n"
                                 "module parity  none (code 0)\n");
    EXPECT_EQ(RecordJson(known),
              "{\"frequency_mhz\":433.919921875,\"frequency_bytes\":\"21 E6 66\",\"data_rate\":{\"code\":3,\"bps\":9600},"
              "\"product_id\":\"1.2.3.4\",\"module_baud\":{\"code\":4,\"bps\":9600},\"module_parity\":{\"code\":0,"
              "\"name\":\"none\"}}");
    // Codes the module does not define: their number, and null rather than a guess.
    const uint8_t odd[10] = {0, 0, 0, 0, 0x26, 0x48, 0x00, 9, 0, 5};
    EXPECT_EQ(RecordJson(odd),
              "{\"frequency_mhz\":490,\"frequency_bytes\":\"26 48 00\",\"data_rate\":{\"code\":9,\"bps\":null},"
              "\"product_id\":\"0.0.0.0\",\"module_baud\":{\"code\":0,\"bps\":null},\"module_parity\":{\"code\":5,"
              "\"name\":null}}");
    // The text form says unknown where the JSON form writes null.
    EXPECT_NE(RecordText(odd).find("data rate      unknown (code 9)"), std::string::npos);
    EXPECT_EQ(JsonString("a\"b\\c\n\x7f"), "\"a\\\"b\\\\c\\u000a\\u007f\"");
}
