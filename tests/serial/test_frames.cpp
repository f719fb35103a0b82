// Frames and the frequency arithmetic, to the last bit.
#include "serial/ExtendedProduct.h"
#include "serial/ModuleParams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {
// Copies n bytes into a vector so that gtest compares and prints whole frames rather than
// pointers.
std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }
}  // namespace

TEST(Frames, ReadCommandIsFixed)
{
    // Fourteen bytes: two header bytes, ten zero payload bytes, the checksum, then 0x0A. The
    // checksum is the low byte of the sum of bytes 0 to 11: 0xAF + 0xF2 = 0x1A1, giving 0xA1.
    const std::vector<uint8_t> expected = {0xAF, 0xF2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA1, 0x0A};
    EXPECT_EQ(Bytes(kReadCommand, kModuleFrameSize), expected);
    EXPECT_EQ(FrameChecksum(kReadCommand), 0xA1);
}

TEST(Frames, WriteCommandFromTheWindowsInitialValues)
{
    ModuleParams p;
    p.frequencyMHz = 490;
    const uint8_t id[4] = {52, 117, 197, 140};
    std::memcpy(p.productId, id, 4);
    p.dataRateCode = 3;
    p.baudCode = 4;
    p.parityCode = 0;
    uint8_t frame[kModuleFrameSize];
    BuildWriteCommand(p, frame);
    // 490 MHz is 38.28125 steps of 12.8 MHz, so the integer part is 38 (0x26) and the fraction is
    // 0.28125 × 65536 = 0x4800. The bytes before the checksum sum to 0x40F, so the checksum is
    // 0x0F.
    const std::vector<uint8_t> expected = {0xAF, 0xF1, 0x34, 0x75, 0xC5, 0x8C, 0x26,
                                           0x48, 0x00, 0x03, 0x04, 0x00, 0x0F, 0x0A};
    EXPECT_EQ(Bytes(frame, kModuleFrameSize), expected);
}

TEST(Frames, ChecksumWrapsModulo256)
{
    ModuleParams p;
    std::memset(p.productId, 0xFF, 4);
    // 3276.0 / 12.8 = 255.9375, so every byte before the checksum is as large as it can be.
    p.frequencyMHz = 3276.0;  // integer part 255
    p.dataRateCode = 0xFF;
    p.baudCode = 0xFF;
    p.parityCode = 0xFF;
    uint8_t frame[kModuleFrameSize];
    BuildWriteCommand(p, frame);
    // The sum is taken in unsigned so that it only wraps at the final modulo, which keeps it
    // independent of the frame's own arithmetic.
    unsigned sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += frame[i];
    EXPECT_EQ(frame[12], uint8_t(sum % 256));
    EXPECT_EQ(frame[13], 0x0A);
}

TEST(Frequency, EncodesToTheModulesBytes)
{
    // Each expected triple is the integer count of 12.8 MHz steps, then the fraction in 1/65536 as
    // two big-endian bytes. For example, 433.92 / 12.8 = 33.9 gives 0x21, and 0.9 × 65536 =
    // 58982.4 truncates to 0xE666.
    const struct {
        double mhz;
        uint8_t bytes[3];
    } cases[] = {
        {490.0, {0x26, 0x48, 0x00}},
        {433.92, {0x21, 0xE6, 0x66}},
        {400.15, {0x1F, 0x42, 0xFF}},  // a plain double product gives 1F 43 00
        {204.95, {0x10, 0x03, 0x00}},  // a double quotient gives 10 02 FF
        {0.0, {0x00, 0x00, 0x00}},
        {12.8, {0x01, 0x00, 0x00}},
        {3276.8, {0x00, 0x00, 0x00}},  // 256 units: the integer part wraps
        {3289.6, {0x01, 0x00, 0x00}},
        {-1.5 * 12.8, {0xFF, 0x80, 0x00}},  // -1.5 units: two's complement of both parts
        {-0.1171875 * 12.8, {0x00, 0xE2, 0x00}},
    };
    for (const auto& c : cases) {
        uint8_t out[3];
        EncodeFrequency(c.mhz, out);
        EXPECT_EQ(Bytes(out, 3), Bytes(c.bytes, 3)) << c.mhz;
    }
}

TEST(Frequency, NonFiniteAndHugeValuesAreDefined)
{
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        // The bytes start non-zero, so the all-zero expectation shows that the encoder wrote them.
        uint8_t out[3] = {1, 2, 3};
        EncodeFrequency(v, out);
        EXPECT_EQ(Bytes(out, 3), (std::vector<uint8_t>{0, 0, 0}));
    }
    uint8_t out[3];
    EncodeFrequency(1e300, out);  // integer part far beyond 64 bits: still its low byte, no overflow
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EncodeFrequency(-DBL_MAX, out);
    EXPECT_EQ(out[1], 0);
}

TEST(Frequency, DecodesExactly)
{
    // Decoding multiplies back exactly. For example, 0x21 + 0xE666 / 65536 = 33.89999… steps,
    // times 12.8, gives 433.919921875 rather than 433.92.
    EXPECT_EQ(DecodeFrequency(0x26, 0x48, 0x00), 490.0);
    EXPECT_EQ(DecodeFrequency(0x21, 0xE6, 0x66), 433.919921875);
    EXPECT_EQ(DecodeFrequency(0, 0, 0), 0.0);
    EXPECT_EQ(DecodeFrequency(1, 0, 0), 12.8);
    // The largest value the bytes can hold.
    EXPECT_NEAR(DecodeFrequency(0xFF, 0xFF, 0xFF), 3276.7998046875, 1e-9);
}

TEST(Frequency, DecodedBytesEncodeBackForTheWindowsRange)
{
    // Every frequency a module reports in the 400..500 MHz band comes back to the same bytes.
    for (unsigned units = 31; units <= 39; ++units) {
        // A stride of 97 samples the fraction across the band: units 31 to 39 cover 396.8 to just
        // under 512 MHz.
        for (unsigned frac = 0; frac < 65536; frac += 97) {
            const uint8_t in[3] = {uint8_t(units), uint8_t(frac >> 8), uint8_t(frac & 0xFF)};
            uint8_t out[3];
            EncodeFrequency(DecodeFrequency(in[0], in[1], in[2]), out);
            ASSERT_EQ(Bytes(out, 3), Bytes(in, 3)) << units << " " << frac;
        }
    }
}

TEST(Frequency, EveryDecodedValueGivesBackItsBytesAndACarryingValue)
{
    // Outside the 400..500 MHz band some decoded values encode one step lower (2393.6 MHz, BB 00 00,
    // encodes as BA FF FF); the bytes are still found from the decoded value, and FrequencyCarrying
    // gives a value that encodes to them exactly.
    uint8_t lower[3];
    EncodeFrequency(DecodeFrequency(0xBB, 0x00, 0x00), lower);
    EXPECT_EQ(Bytes(lower, 3), std::vector<uint8_t>({0xBA, 0xFF, 0xFF}));
    // Every value is checked at the two ends of the byte range, and every 13th value in between,
    // to keep the run short.
    for (uint32_t n = 0; n <= 0xFFFFFF; n += (n < 0x10000 || n > 0xFF0000) ? 1 : 13) {
        const uint8_t in[3] = {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        uint8_t found[3] = {};
        // The lookup must report success and recover the exact bytes even where plain re-encoding
        // lands one step lower.
        ASSERT_TRUE(FrequencyBytesOfDecoded(DecodeFrequency(in[0], in[1], in[2]), found)) << n;
        ASSERT_EQ(Bytes(found, 3), Bytes(in, 3)) << n;
        uint8_t carried[3];
        EncodeFrequency(FrequencyCarrying(in), carried);
        ASSERT_EQ(Bytes(carried, 3), Bytes(in, 3)) << n;
    }
    uint8_t out[3];
    // Each of these values lies below zero, at or above 256 steps, or is not finite, so no three
    // bytes decode to it.
    for (double bad : {-0.1, 3276.8, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(FrequencyBytesOfDecoded(bad, out)) << bad;
}

TEST(ExtendedProduct, MatchesX87ExtendedPrecisionWhereAvailable)
{
#if defined(__x86_64__) || defined(__i386__)
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "long double is not x87 extended here";
    // The constant appears in two forms: a 64-bit significand with an exponent, and the same value
    // built as a long double with ldexp.
    const TExtendedConstant k{0x9FFFFFFFFFFFFD80ull, -67};
    const long double kl = std::ldexp((long double)0x9FFFFFFFFFFFFD80ull, -67);
    const TExtendedConstant d = ExtendedFromDouble(12.8);
    const long double dl = 12.8;
    // The fixed seed makes any failing input repeat on every run.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> freq(-4000.0, 4000.0);
    for (int i = 0; i < 200000; ++i) {
        double f = freq(rng);
        if (i % 4 == 0)
            f = std::round(f * 100) / 100;  // two decimals, as typed
        ASSERT_EQ(MulExtended(f, k), double(f * kl)) << f;
        ASSERT_EQ(MulExtended(f, d), double(f * dl)) << f;
    }
    // Random bit patterns over a wide exponent range.
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        // Shifting by 11 leaves a 53-bit integer, which a double holds exactly. Exponents from
        // -150 to 49 then spread the values widely.
        double f = std::ldexp(double(bits(rng) >> 11), int(bits(rng) % 200) - 150);
        ASSERT_EQ(MulExtended(f, k), double(f * kl)) << f;
    }
#else
    GTEST_SKIP() << "no x87 unit to compare with";
#endif
}

TEST(ExtendedProduct, SpecialValues)
{
    const TExtendedConstant k{0x9FFFFFFFFFFFFD80ull, -67};
    EXPECT_EQ(MulExtended(0.0, k), 0.0);
    EXPECT_TRUE(std::signbit(MulExtended(-0.0, k)));
    EXPECT_TRUE(std::isnan(MulExtended(std::nan(""), k)));
    EXPECT_EQ(MulExtended(INFINITY, k), INFINITY);
    EXPECT_EQ(MulExtended(-INFINITY, k), -INFINITY);
    EXPECT_EQ(MulExtended(DBL_MAX, TExtendedConstant{0x8000000000000000ull, -61}), INFINITY);  // × 4
    // The product is rounded once to double. Because the constant lies just below its decimal
    // look, the result falls just under -0.15625.
    EXPECT_EQ(MulExtended(-2.0, k), -0.15624999999999999);
}

TEST(Frames, DecodeResponseTakesBytesTwoToEleven)
{
    // Byte 12 is not the sum of the bytes before it, so the expected fields show that the decode
    // does not reject the frame on its checksum.
    const uint8_t frame[kModuleFrameSize] = {0xAF, 0x55, 1, 2, 3, 4, 0x21, 0xE6, 0x66, 6, 7, 2, 0x99, 0x0A};
    ModuleParams p;
    DecodeResponse(frame, p);
    EXPECT_EQ(Bytes(p.productId, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(p.frequencyMHz, 433.919921875);
    EXPECT_EQ(p.dataRateCode, 6);
    EXPECT_EQ(p.baudCode, 7);
    EXPECT_EQ(p.parityCode, 2);
}
