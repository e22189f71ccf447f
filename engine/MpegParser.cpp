// Parser life cycle, input ring and the frame-by-frame walk.
#include "MpegParser.h"

#include <algorithm>
#include <new>

#include "InputFile.h"

MpegParser* CreateParser(uint32_t inputBufferBytes)
{
    const uint32_t ringSize = std::clamp(inputBufferBytes, kMinInputRing, kMaxInputRing);
    auto* p = new (std::nothrow) MpegParser{};
    if (!p)
        return nullptr;
    p->ring = new (std::nothrow) uint8_t[ringSize]();
    p->scratch = new (std::nothrow) uint8_t[kScratchBytes]();
    p->reservoir = new (std::nothrow) uint8_t[kReservoirBytes]();
    if (!p->ring || !p->scratch || !p->reservoir) {
        FreeParser(p);
        return nullptr;
    }
    p->ringSize = ringSize;
    InitCursor(p->cursor, p->ring, p->ring + ringSize - 1);
    BuildHeaderSyntax(p);
    return p;
}

void FreeParser(MpegParser* p)
{
    if (!p)
        return;
    delete[] p->ring;
    delete[] p->scratch;
    delete[] p->reservoir;
    delete p;
}

int ReadInput(MpegParser* p, CInputFile* file)
{
    uint8_t* const first = p->cursor.first;
    uint8_t* const last = p->cursor.last;
    uint8_t* from = first;
    uint32_t bytes = p->ringSize;
    if (p->writePointer) {
        if (p->bufferedEnd - p->streamPosition >= kReadAheadBits)
            return 0;
        // Never overwrite the guard behind the cursor: the frame just parsed
        // lies there until its successor has been handled.
        const auto cursorIndex = static_cast<uint32_t>(p->cursor.pointer - first);
        uint8_t* limit = first + (cursorIndex + p->ringSize - kRingGuardBytes) % p->ringSize;
        from = p->writePointer;
        bytes = static_cast<uint32_t>((limit >= from ? limit : last) - from + 1);
    }
    bytes = std::min<uint32_t>(bytes, 65535);
    const long got = file->Read(from, bytes);
    if (got <= 0) {
        p->endOfInput = true;
        return 0;
    }
    p->writePointer = from + got > last ? first : from + got;
    p->bufferedEnd += 8 * static_cast<uint64_t>(got);
    // Known from the size, not from a short read, so that it does not
    // depend on how the input hands out its bytes.
    p->endOfInput = p->bufferedEnd / 8 >= file->Size();
    return 1;
}

void Reseek(MpegParser* p, CInputFile* file, uint64_t bytePosition)
{
    p->frameCounter = 0;
    p->consecutiveCount = 0;
    p->framePosition = 0;
    p->expectedPosition = 0;
    file->Seek(bytePosition);
    p->streamPosition = p->bufferedEnd = bytePosition * 8;
    p->writePointer = p->cursor.pointer;
    p->endOfInput = false;
    p->cursor.bitsLeft = 8;
    p->cursor.count = 0;
    // The main data before this point is not continuous with what follows.
    p->reservoirWrite = 0;
    p->reservoirFill = 0;
}

int ParseFrame(MpegParser* p)
{
    // The cursor's byte may have been refilled since the last call.
    ReloadCache(p->cursor);
    const int r = SyncToFrame(p);
    if (r != PARSE_FRAME_READY)
        return r;

    FrameHeader& h = p->header;
    h.stream_position = p->streamPosition;
    p->frameStart = p->cursor.pointer;
    p->sampleRate = SampleRateHz(h);
    p->bitrate = static_cast<uint16_t>(BitrateKbps(h));
    p->mode = h.mode;

    int status = PARSE_FRAME_READY;
    if (h.layer == LAYER_III) {
        status = ParseSideInfo(p);
        if (p->repacking)
            status = KeepMainData(p);
    }

    p->frameCursor = p->cursor;
    SkipBits(p->cursor, h.frame_bits);
    ++p->frameCounter;
    p->framePosition = p->streamPosition;
    p->frameEnd = p->cursor.pointer;
    if (p->framePosition == p->expectedPosition)
        ++p->consecutiveCount;
    p->streamPosition += h.frame_bits;
    p->expectedPosition = p->streamPosition;
    return status;
}
