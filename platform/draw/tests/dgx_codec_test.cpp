// The compact layout's building blocks over buffers: variable-length integers, record
// differences and the LZ packer, each with what damaged input must not get past.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "dgx_codec.h"

namespace {

// Repeatable pseudo-random bytes for a given seed. They are taken from bits 16 to 23 because the
// lowest bits of such a generator repeat after very short periods.
std::vector<uint8_t> noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& in)
{
    std::unique_ptr<DgxLzTable> table(new DgxLzTable());
    // Room for input that does not compress at all: the literals, one length byte per 255 of them,
    // and some slack. A result of 0 would mean refusal, since even empty input packs to one byte.
    std::vector<uint8_t> out(in.size() + in.size() / 255 + 16);
    size_t n = dgxLzPack(in.data(), in.size(), out.data(), out.size(), table.get());
    EXPECT_GT(n, 0u);
    out.resize(n);
    return out;
}

}  // namespace

TEST(DgxCodec, VariableLengthIntegersAtTheirByteBoundaries)
{
    // Seven bits of value go in a byte, so the size grows at 2^7, 2^14, 2^21 and 2^28. The list
    // takes values on both sides of such steps, plus the two extremes.
    struct Case {
        uint32_t v;
        size_t bytes;
    } cases[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {(1u << 28) - 1, 4}, {1u << 28, 5}, {0xFFFFFFFFu, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        DgxOut o;
        dgxPutVar(&o, c.v);
        ASSERT_EQ(c.bytes, o.buf.size());
        DgxIn in = dgxIn(o.buf.data(), o.buf.size());
        EXPECT_EQ(c.v, dgxGetVar(&in));
        EXPECT_EQ(0, in.bBad);
        // Cut short, it is damage, not a smaller number.
        DgxIn cut = dgxIn(o.buf.data(), o.buf.size() - 1);
        EXPECT_EQ(0u, dgxGetVar(&cut));
        EXPECT_EQ(1, cut.bBad);
    }
    // Checks the signed form for the round trip alone, not for its size. The last value is spelt
    // as a subtraction because 2147483648 does not fit in an int.
    for (int32_t v : {0, 1, -1, 63, -64, 64, 2147483647, -2147483647 - 1}) {
        DgxOut o;
        dgxPutSVar(&o, v);
        DgxIn in = dgxIn(o.buf.data(), o.buf.size());
        EXPECT_EQ(v, dgxGetSVar(&in));
    }
    // A fifth byte with more than the top 4 bits, or a sixth byte, is damage.
    const uint8_t wide[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x1F};
    // Four bytes carry 28 bits, leaving four for the fifth: 0x0F there would still be valid, 0x1F
    // sets one bit too many. The second array keeps the continuation bit set through its fifth
    // byte.
    const uint8_t six[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
    for (auto* bytes : {wide, six}) {
        // In the loop the arrays have become plain pointers, so the length is recovered by
        // comparing addresses.
        DgxIn in = dgxIn(bytes, bytes == wide ? sizeof wide : sizeof six);
        EXPECT_EQ(0u, dgxGetVar(&in));
        EXPECT_EQ(1, in.bBad);
    }
}

TEST(DgxCodec, RecordDifferencesRebuildTheRecordAndStayInsideIt)
{
    std::vector<uint8_t> prev = noise(300, 1);
    struct Case {
        const char* name;
        std::vector<size_t> changed;  // offsets changed in the next record
        // A difference is a run count, then for each run a skip from the end of the previous one,
        // a length and the new bytes. One changed byte at 17 costs 1 + 1 + 1 + 1 = 4. Offsets 0
        // and 299 cost 1 + 3 + 4 = 8, as the skip of 298 needs two bytes.
        size_t maxBytes;              // what the difference may cost
    } cases[] = {
        {"the same record", {}, 1},
        {"one byte", {17}, 4},
        {"first and last byte", {0, 299}, 8},
        {"bytes close together go in one run", {100, 101, 103, 104}, 9},
        {"everywhere", {}, 310},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> cur = prev;
        for (size_t at : c.changed)
            cur[at] ^= 0x5A;
        // This case is picked by its name; its empty offset list would otherwise leave the record
        // unchanged.
        if (!strcmp(c.name, "everywhere"))
            for (auto& b : cur)
                b ^= 0xFF;
        DgxOut o;
        dgxPutDiff(&o, prev.data(), cur.data(), cur.size());
        EXPECT_LE(o.buf.size(), c.maxBytes);
        // The reader patches a copy of the previous record in place, so the bytes no run mentions
        // must already be right.
        std::vector<uint8_t> rec = prev;
        DgxIn in = dgxIn(o.buf.data(), o.buf.size());
        ASSERT_EQ(1, dgxGetDiff(&in, rec.data(), rec.size()));
        // Reading has to stop exactly where writing did, or whatever is stored next would be read
        // from the wrong place.
        EXPECT_EQ(0u, in.nLeft);
        EXPECT_EQ(cur, rec);
    }

    // Runs that reach past the record, or say nothing, are damage; the bytes after the record
    // are never written.
    struct Bad {
        const char* name;
        // The record is 10 bytes long. In the first case 8 + 3 = 11 passes its end; in the fourth
        // the first run ends at 2 and 2 + 6 + 3 = 11 does. The count byte 200 has its top bit set
        // and continues into the 0, giving 72 runs with two bytes left.
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"run past the end", {1, 8, 3, 1, 2, 3}},
        {"skip past the end", {1, 11, 1, 1}},
        {"empty run", {1, 0, 0, 0}},
        {"second run past the end", {2, 0, 2, 1, 2, 6, 3, 1, 2, 3}},
        {"more runs than bytes", {200, 0, 1, 1}},
        {"run cut short", {1, 0, 4, 1, 2}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Four guard bytes follow the record. Its own ten are not compared, since a run that was
        // valid may have been applied before the damage was met.
        uint8_t rec[10 + 4];
        memset(rec, 0xEE, sizeof rec);
        DgxIn in = dgxIn(b.bytes.data(), b.bytes.size());
        EXPECT_EQ(0, dgxGetDiff(&in, rec, 10));
        EXPECT_EQ(1, in.bBad);
        for (size_t i = 10; i < sizeof rec; ++i)
            EXPECT_EQ(0xEE, rec[i]);
    }
}

TEST(DgxCodec, PackedBlocksUnpackToTheirBytes)
{
    // The size of a 16 by 16 picture at three bytes a pixel, repeating with period 3.
    std::vector<uint8_t> pattern(16 * 48);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t("\x12\x80\xC8"[i % 3]);  // one colour's pixels
    // 1003 is 143 * 7 + 2, so the data stops two bytes into a period.
    std::vector<uint8_t> seven(1003);  // a period that does not divide the run
    for (size_t i = 0; i < seven.size(); ++i)
        seven[i] = uint8_t(i % 7 * 31 + 1);
    std::vector<uint8_t> farRepeat = noise(70000, 3);
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 5000);  // beyond the reach
    std::vector<uint8_t> text;
    for (int i = 0; i < 400; ++i) {
        std::string s = "\x8a\xc5\x94\xc2 Kavira " + std::to_string(i) + "\r\n";
        text.insert(text.end(), s.begin(), s.end());
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        // The limits show whether matches are found. 100000 equal bytes need about 393 length
        // bytes at 255 apiece, hence 420. Noise gets the full worst-case room, and so does the
        // repeat at distance 70000, which a 16-bit distance cannot express.
        size_t maxPacked;
    } cases[] = {
        {"nothing", {}, 1},
        {"one byte", {7}, 2},
        {"shorter than a match", {1, 2, 3, 1, 2, 3, 1, 2}, 9},
        {"a picture of one colour", pattern, 24},
        {"a run of one byte", std::vector<uint8_t>(100000, 0), 420},
        {"seven bytes over and over, ending inside them", seven, 24},
        {"noise", noise(5000, 2), 5000 + 5000 / 255 + 16},
        {"a repeat farther back than the reach", farRepeat, 75000 + 75000 / 255 + 16},
        {"lines of text", text, text.size() / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> packed = pack(c.data);
        EXPECT_LE(packed.size(), c.maxPacked);
        // One spare byte serves as a guard and also gives the empty case a real buffer to pass.
        std::vector<uint8_t> back(c.data.size() + 1, 0xEE);
        ASSERT_EQ(1, dgxLzUnpack(packed.data(), packed.size(), back.data(), c.data.size()));
        EXPECT_EQ(0xEE, back.back()) << "nothing written past the size";
        back.pop_back();
        EXPECT_EQ(c.data, back);
        // Asked for another size, the same block is damage.
        std::vector<uint8_t> other(c.data.size() + 2);
        EXPECT_EQ(0, dgxLzUnpack(packed.data(), packed.size(), other.data(), c.data.size() + 1));
        // With no data, the size minus one would wrap round to a huge number.
        if (!c.data.empty()) {
            EXPECT_EQ(0, dgxLzUnpack(packed.data(), packed.size(), other.data(), c.data.size() - 1));
        }
    }
    // A packing that would not fit the room given is refused, not cut.
    std::vector<uint8_t> n = noise(1000, 4);
    std::unique_ptr<DgxLzTable> table(new DgxLzTable());
    // Noise offers next to nothing to match, and 1000 literals plus their token cannot fit in 999
    // bytes.
    std::vector<uint8_t> out(999);
    EXPECT_EQ(0u, dgxLzPack(n.data(), n.size(), out.data(), out.size(), table.get()));
}

TEST(DgxCodec, DamagedPackedBlocksFailWithoutReachingOutside)
{
    // Token: literals << 4 | (match length - 4); distance u16 after the literals.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        // The exact size the unpacker is told to produce. In the third case the match is 4 + 15 +
        // 255 + 16 = 290 bytes long against 40; in the seventh the literal count has already
        // reached 15 + 4 * 255 = 1035 against 300.
        size_t size;
    } cases[] = {
        {"distance 0", {0x10, 'a', 0x00, 0x00, 0x00}, 5},
        {"distance before the start", {0x10, 'a', 0x02, 0x00, 0x00}, 5},
        {"match longer than the output", {0x1F, 'a', 0x01, 0x00, 0xFF, 0x10, 0x00}, 40},
        {"literals past the block", {0x50, 'a', 'b'}, 5},
        {"literals past the output", {0x50, 'a', 'b', 'c', 'd', 'e'}, 4},
        {"literal count extension cut off", {0xF0}, 20},
        {"extension longer than the output", {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}, 300},
        {"distance cut off", {0x10, 'a', 0x01}, 5},
        {"no closing literals", {0x10, 'a', 0x01, 0x00}, 5},
        {"short of the size", {0x20, 'a', 'b'}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight guard bytes past the stated size reveal a write beyond it, even when the call
        // reports failure.
        std::vector<uint8_t> out(c.size + 8, 0xEE);
        EXPECT_EQ(0, dgxLzUnpack(c.block.data(), c.block.size(), out.data(), c.size));
        for (size_t i = c.size; i < out.size(); ++i)
            EXPECT_EQ(0xEE, out[i]);
    }
    // The good block the cases are spoilt from: "a" then four more of it.
    const uint8_t good[] = {0x10, 'a', 0x01, 0x00, 0x00};
    uint8_t out[5];
    // A distance of 1 with a length of 4 overlaps its own output, so the copy must reuse bytes it
    // has just written.
    ASSERT_EQ(1, dgxLzUnpack(good, sizeof good, out, sizeof out));
    EXPECT_EQ(0, memcmp(out, "aaaaa", 5));
}
