// Finding the next frame header in a stream that may hold anything.
#include "MpegParser.h"

namespace {

constexpr uint16_t kSyncPattern = 0x7FF;  // 11 one-bits

uint16_t PeekBits(const BitCursor& c, unsigned n)
{
    BitCursor probe = c;
    return ReadBits(probe, n);
}

// Low 32 bits of the distance from the cursor to the end of the buffered
// bytes, plus the unread bits of the current byte, less `reserve`.
int32_t BufferedAhead(const MpegParser* p, int32_t reserve)
{
    auto ahead = static_cast<int32_t>(static_cast<uint32_t>(p->bufferedEnd - p->streamPosition));
    return ahead + p->cursor.bitsLeft - reserve;
}

// A header that does not stand where the previous frame ended is taken only
// when the bits right behind its frame could begin another frame. Without
// this, a 1-bit in front of a real header (the last bit of a tag, a run of
// 0xFF) joins its sync pattern one bit early and reads as a valid Layer II
// header, whose length then swallows the real frames behind it. Frames that
// follow their predecessor directly are not checked, so a walk through an
// intact stream never pays for this. Until the next frame's place is
// buffered more input is needed; at the end of the input the header is
// taken as it is, so which frames a file has never depends on how it is read.
int CheckSuccessor(const MpegParser* p, int32_t remaining)
{
    const int32_t frameBits = p->header.frame_bits;
    if (remaining < frameBits + 11)
        return p->endOfInput ? PARSE_FRAME_READY : PARSE_NEED_INPUT;
    BitCursor probe = p->cursor;
    SkipBits(probe, frameBits);
    return ReadBits(probe, 11) == kSyncPattern ? PARSE_FRAME_READY : PARSE_CALL_AGAIN;
}

// The header read as one 32-bit word: the search runs once per frame and
// this is its hot spot.
void ReadHeaderFields(BitCursor& c, FrameHeader& h)
{
    DecodeHeaderWord(static_cast<uint32_t>(ReadBits(c, 16)) << 16 | ReadBits(c, 16), h);
    h.crc_check = h.protection_bit == 0 ? ReadBits(c, 16) : 0;
}

} // namespace

int FindHeader(MpegParser* p, int32_t available, uint32_t& searchBits)
{
    BitCursor& c = p->cursor;
    const int64_t positions = static_cast<int64_t>(available) - 63;
    searchBits = 0;
    uint16_t window = ReadBits(c, 11);
    for (;;) {
        if (static_cast<int64_t>(searchBits) >= positions) {
            UnreadBits(c, 11);
            return PARSE_NEED_INPUT;
        }
        // Nineteen 1-bits in a row are padding or noise, never a header.
        if (window == kSyncPattern && PeekBits(c, 8) != 0xFF)
            break;
        window = static_cast<uint16_t>(((window << 1) | ReadBit(c)) & kSyncPattern);
        ++searchBits;
    }

    UnreadBits(c, 11);
    FrameHeader& h = p->header;
    ReadHeaderFields(c, h);
    h.version_code = VersionCode(h.not_mpeg25, h.ID);
    ComputeFrameBits(h);
    UnreadBits(c, h.header_bits);
    return h.frame_bits ? PARSE_FRAME_READY : PARSE_CALL_AGAIN;
}

int SyncToFrame(MpegParser* p)
{
    if (!p->writePointer)
        return PARSE_NEED_INPUT;
    const int32_t available = BufferedAhead(p, 16);
    if (available <= 63)
        return PARSE_NEED_INPUT;

    uint32_t skipped = 0;
    int r = FindHeader(p, available, skipped);
    p->streamPosition += skipped;
    if (r == PARSE_FRAME_READY) {
        // Located but not complete: the next call, after more input, finds
        // it again at once. The stream position is exact to the bit, so the
        // bits buffered from it are all the frame can use; counting the
        // current byte's unread bits again would leave a complete last frame
        // that starts mid-byte waiting for input that never comes.
        const auto remaining = static_cast<int32_t>(static_cast<uint32_t>(p->bufferedEnd - p->streamPosition));
        const bool expected = p->streamPosition == p->expectedPosition;
        if (remaining < static_cast<int32_t>(p->header.frame_bits)) {
            // At the end of the input a frame that cannot be completed is
            // the last frame cut short only where the previous one ended;
            // anywhere else it is a false header (a 1-bit of a tag joining
            // the sync of the real header behind it), and the search goes
            // on behind its first bit.
            if (!p->endOfInput || expected)
                return PARSE_NEED_INPUT;
            r = PARSE_CALL_AGAIN;
        } else if (expected) {
            return PARSE_FRAME_READY;
        } else {
            r = CheckSuccessor(p, remaining);
            if (r != PARSE_CALL_AGAIN)
                return r;
        }
    }
    if (r == PARSE_CALL_AGAIN) {
        SkipBits(p->cursor, 1);
        p->streamPosition += 1;
        p->consecutiveCount = 0;
    }
    return r;
}
