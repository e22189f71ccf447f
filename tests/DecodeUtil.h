// Decoding with libmpg123, the reference the save tests judge our output by:
// what an independent decoder makes of a written file, frame by frame.
//
// Gapless decoding is off and stream lengths from tags are ignored, so every
// audio frame yields exactly its samples (1152 per channel for MPEG-1, 576
// for MPEG-2 and 2.5) whatever the encoder delay, padding or a stale frame
// count in a Xing/Info frame say. A Xing/Info frame at the start of a stream
// is taken as the tag it is and yields nothing.
//
// libmpg123 does not report every fault through its return codes: a frame
// whose main_data_begin reaches further back than the bytes it has seen, or
// whose data runs past what it holds, comes out silent without an error.
// Tests therefore also walk the frames themselves (see the save tests) and
// compare the samples, not just the error count.
#pragma once

#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

struct DecodedFrame {
    int64_t number;                // libmpg123's frame number
    std::vector<int16_t> samples;  // interleaved
};

struct DecodedAudio {
    bool opened = false;
    long rate = 0;
    int channels = 0;
    std::vector<DecodedFrame> frames;
    // Calls that returned an error, and format changes after the first
    // format (an edited file must not switch rate or channel count).
    int errors = 0;
    std::vector<std::string> messages;

    size_t SampleFrames() const
    {
        size_t n = 0;
        for (const DecodedFrame& f : frames)
            n += f.samples.size();
        return channels ? n / static_cast<size_t>(channels) : 0;
    }
    std::vector<int16_t> Interleaved() const
    {
        std::vector<int16_t> out;
        for (const DecodedFrame& f : frames)
            out.insert(out.end(), f.samples.begin(), f.samples.end());
        return out;
    }
};

namespace decode_detail {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t position;
};

inline ssize_t Read(void* handle, void* buffer, size_t bytes)
{
    auto* s = static_cast<MemoryStream*>(handle);
    const size_t n = std::min(bytes, s->size - s->position);
    std::memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return static_cast<ssize_t>(n);
}

inline off_t Seek(void* handle, off_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(s->position)
                                                                   : static_cast<off_t>(s->size);
    const off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(s->size))
        return -1;
    s->position = static_cast<size_t>(to);
    return to;
}

inline void Cleanup(void*) {}

struct Library {
    Library() { mpg123_init(); }
};

// A handle that decodes to 16-bit PCM at the stream's own rate and channel
// count, frame by frame, without gapless trimming.
inline mpg123_handle* NewHandle()
{
    static Library library;
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return nullptr;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_STREAMLENGTH, 0);
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE | MPG123_IGNORE_INFOFRAME, 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

inline DecodedAudio DecodeOpened(mpg123_handle* h)
{
    DecodedAudio out;
    out.opened = true;
    bool haveFormat = false;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(h, &number, &audio, &bytes);
        if (r == MPG123_DONE)
            break;
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            if (haveFormat && (rate != out.rate || channels != out.channels)) {
                ++out.errors;
                out.messages.push_back("format changed to " + std::to_string(rate) + " Hz, " +
                                       std::to_string(channels) + " channels");
            }
            haveFormat = true;
            out.rate = rate;
            out.channels = channels;
            continue;
        }
        if (r != MPG123_OK) {
            ++out.errors;
            out.messages.push_back(mpg123_strerror(h));
            if (r == MPG123_ERR || r == MPG123_NEED_MORE)
                break;
            continue;
        }
        if (bytes == 0)
            continue;
        DecodedFrame f{static_cast<int64_t>(number), std::vector<int16_t>(bytes / 2)};
        std::memcpy(f.samples.data(), audio, f.samples.size() * 2);
        out.frames.push_back(std::move(f));
    }
    return out;
}

} // namespace decode_detail

inline DecodedAudio DecodeMpegFile(const std::string& path)
{
    mpg123_handle* h = decode_detail::NewHandle();
    if (!h)
        return {};
    DecodedAudio out;
    if (mpg123_open(h, path.c_str()) == MPG123_OK) {
        out = decode_detail::DecodeOpened(h);
        mpg123_close(h);
    }
    mpg123_delete(h);
    return out;
}

inline DecodedAudio DecodeMpegBytes(const uint8_t* data, size_t size)
{
    mpg123_handle* h = decode_detail::NewHandle();
    if (!h)
        return {};
    DecodedAudio out;
    decode_detail::MemoryStream stream{data, size, 0};
    if (mpg123_replace_reader_handle(h, decode_detail::Read, decode_detail::Seek, decode_detail::Cleanup) ==
            MPG123_OK &&
        mpg123_open_handle(h, &stream) == MPG123_OK) {
        out = decode_detail::DecodeOpened(h);
        mpg123_close(h);
    }
    mpg123_delete(h);
    return out;
}

inline DecodedAudio DecodeMpegBytes(const std::vector<uint8_t>& bytes)
{
    return DecodeMpegBytes(bytes.data(), bytes.size());
}
