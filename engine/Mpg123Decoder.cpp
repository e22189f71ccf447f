// The decoder over libmpg123 in feed mode. The player hands over whole
// frames, one at a time, and expects the PCM of that frame from the one
// Decode call that follows; the options below make libmpg123 behave so.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "Decoder.h"

namespace {

// Error codes of libmpg123 are small numbers; negative ones are moved into
// the low bits of a failure status.
DecoderStatus Failure(int code)
{
    return DECODER_FAILURE | (static_cast<uint32_t>(code < 0 ? -code : code) & 0x3FFFFFFFu);
}

class CMpg123Decoder final : public CDecoder {
public:
    bool Create(DecoderSamples samples, DecoderStatus& status)
    {
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_handle = mpg123_new(nullptr, &error);
        if (!m_handle) {
            status = Failure(error);
            return false;
        }
        // Every frame yields its samples: no gapless trimming, no stream
        // length from tags, no resampling. Whole frames come in, so the
        // first one need not wait for the next header to confirm it.
        mpg123_param(m_handle, MPG123_ADD_FLAGS,
                     MPG123_QUIET | MPG123_IGNORE_STREAMLENGTH | MPG123_NO_READAHEAD, 0);
        mpg123_param(m_handle, MPG123_REMOVE_FLAGS,
                     MPG123_GAPLESS | MPG123_AUTO_RESAMPLE | MPG123_IGNORE_INFOFRAME, 0);
        mpg123_format_none(m_handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO,
                          samples == DecoderSamples::Float32 ? MPG123_ENC_FLOAT_32 : MPG123_ENC_SIGNED_16);
        error = mpg123_open_feed(m_handle);
        if (error != MPG123_OK) {
            status = Failure(error);
            return false;
        }
        status = DECODER_OK;
        return true;
    }

    uint32_t Feed(const uint8_t* bytes, uint32_t length) override
    {
        return mpg123_feed(m_handle, bytes, length) == MPG123_OK ? length : 0;
    }

    DecoderStatus Decode(uint8_t* pcm, uint32_t capacity, uint32_t* produced) override
    {
        *produced = 0;
        DecoderStatus note = DECODER_OK;
        for (;;) {
            off_t number = 0;
            unsigned char* audio = nullptr;
            size_t bytes = 0;
            const int r = mpg123_decode_frame(m_handle, &number, &audio, &bytes);
            if (r == MPG123_NEW_FORMAT) {
                // The stream changed (or started): the frame itself comes
                // with the next call.
                long rate = 0;
                int channels = 0, encoding = 0;
                if (mpg123_getformat(m_handle, &rate, &channels, &encoding) == MPG123_OK) {
                    m_info.sampleRate = static_cast<uint32_t>(rate);
                    m_info.channels = static_cast<uint32_t>(channels);
                }
                note = DECODER_NOTE | 1;
                continue;
            }
            if (r == MPG123_OK) {
                const auto n = static_cast<uint32_t>(std::min<size_t>(bytes, capacity));
                if (n)
                    std::memcpy(pcm, audio, n);
                *produced = n;
                return n < bytes ? DECODER_NOTE | 3 : note;
            }
            // The frame was taken in but gives no samples (a VBR tag
            // frame), or it is not complete yet.
            if (r == MPG123_NEED_MORE)
                return DECODER_NOTE | 2;
            return Failure(r);
        }
    }

    DecoderOutputInfo GetOutputInfo() const override { return m_info; }

    void Destroy() override { delete this; }

private:
    ~CMpg123Decoder() override
    {
        if (m_handle)
            mpg123_delete(m_handle);
    }

    mpg123_handle* m_handle = nullptr;
    DecoderOutputInfo m_info;
};

} // namespace

DecoderStatus CreateDecoder(CDecoder** decoder, DecoderSamples samples)
{
    *decoder = nullptr;
    auto* d = new (std::nothrow) CMpg123Decoder;
    if (!d)
        return Failure(MPG123_OUT_OF_MEM);
    DecoderStatus status = DECODER_OK;
    if (!d->Create(samples, status)) {
        d->Destroy();
        return status;
    }
    *decoder = d;
    return status;
}
