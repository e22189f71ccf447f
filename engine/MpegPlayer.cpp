/*
 * Turns frame records into queued PCM, one buffer for each frame. Play opens a piece and calls
 * PumpFrames, which moves frames from the parser through DeliverFrame and the repacker into the
 * m_ready ring, decodes them into m_current and queues it. After that BufferDone drives the work:
 * it returns a played buffer to the pool and pumps again. When a piece is used up, NextRange
 * starts another, or StopLocked(false) drops the parser and the rest plays out until EndIfDrained.
 * m_refill guards this state. m_buffersOutstanding includes m_current, so a value below 2 means
 * nothing is on the device.
 */
#include "MpegPlayer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "Profile.h"
#include "Repacker.h"
#include "RunFrames.h"
#include "WaveThread.h"

namespace {

const char* const kSettings = "Settings";
const char* const kAudioDevice = "audio device";

// Replaces the first %1 only: "%1\nCannot" with "a.mp3" gives "a.mp3\nCannot". A pattern without
// the marker comes back unchanged and the argument is dropped.
std::string InsertArgument(const char* pattern, const std::string& argument)
{
    const std::string_view text = pattern;
    const size_t at = text.find("%1");
    if (at == std::string_view::npos)
        return std::string(text);
    std::string out(text.substr(0, at));
    out += argument;
    out += text.substr(at + 2);
    return out;
}

} // namespace

const char* PlayerString(int id)
{
    switch (id) {
    case IDS_NO_AUDIO_DEVICE:
        return "No valid audio devices!";
    case IDS_FILE_NOT_FOUND:
        return "%1\nCannot find this file\nor it is opened by someone.\n"
               "Please verify that the correct path and file name are given.";
    default:
        return "";
    }
}

void PlayPiece::SetPath(const std::string& text)
{
    // Longer paths are cut to 259 bytes, which leaves room for the terminating zero.
    const size_t n = std::min<size_t>(text.size(), kMaxPathBytes - 1);
    std::memcpy(path, text.data(), n);
    path[n] = 0;
}

CMpegPlayer::CMpegPlayer(CUserServices& services, CProfile& profile, CWaveOut& output)
    : m_services(services), m_profile(profile), m_output(output)
{
    // A failed allocation leaves a null pointer here, and Play then returns false.
    m_pool.reset(new (std::nothrow) PcmBuffer[kPlayerBuffers]());
    m_ready.reset(new (std::nothrow) ReadyFrame[kReadyFrames]);
    if (m_pool) {
        for (uint32_t i = 0; i < kPlayerBuffers; ++i) {
            PcmBuffer& b = m_pool[i];
            b.header.data = b.samples;
            // The header carries its buffer's address, which is how BufferDone gets from a
            // notification back to the PcmBuffer.
            b.header.user = reinterpret_cast<uintptr_t>(&b);
            m_free[m_freeCount++] = &b;
        }
        m_current = TakeBuffer();
    }
    m_frameBytes.resize(kScratchBytes);
    m_mainData.resize(kReservoirBytes);
    m_pendingMessages.reserve(4);
    m_thread = std::make_unique<CWaveThread>(*this);
}

CMpegPlayer::~CMpegPlayer()
{
    ShutdownPlayer();
}

void CMpegPlayer::ShutdownPlayer()
{
    {
        // The lock covers only the stop. Holding it across Quit would block BufferDone, which
        // needs it to hand the buffers back.
        std::lock_guard lock(m_refill);
        StopLocked(true);
    }
    // The buffers the stop handed back are freed on the thread before it
    // ends.
    m_thread->Quit();
    std::lock_guard lock(m_refill);
    CloseDevice();
    if (m_decoder) {
        m_decoder->Destroy();
        m_decoder = nullptr;
    }
}

int16_t CMpegPlayer::GetFrameGain(uint32_t, uint16_t*)
{
    // As a signed value this is -1, and DeliverFrame treats any negative gain as "leave the level
    // alone".
    return static_cast<int16_t>(0xFFFF);
}

void CMpegPlayer::OnBufferDone() {}

bool CMpegPlayer::GetNextRange(PlayPiece&)
{
    return false;
}

void CMpegPlayer::OnPlayEnd() {}

uint64_t CMpegPlayer::DefaultReadStart(uint64_t from)
{
    // The comparison keeps the unsigned subtraction from wrapping near the start of the file. With
    // a pre-roll of 4096 bytes, bit 80000 is byte 10000 and gives 5904, while bit 16000 is byte
    // 2000 and gives 0.
    return from / 8 > kPreRollBytes ? from / 8 - kPreRollBytes : 0;
}

CMpegPlayer::PcmBuffer* CMpegPlayer::TakeBuffer()
{
    if (m_freeCount == 0)
        return nullptr;
    ++m_buffersOutstanding;
    return m_free[--m_freeCount];
}

void CMpegPlayer::ReleaseBuffer(PcmBuffer* buffer)
{
    // The buffer must be unprepared before this, because the flags are cleared here for its next
    // use.
    buffer->header.flags = 0;
    buffer->header.bufferLength = 0;
    m_free[m_freeCount++] = buffer;
    --m_buffersOutstanding;
}

bool CMpegPlayer::Play(const PlayPiece& piece, uint32_t firstFrameNumber)
{
    std::unique_lock lock(m_refill);
    if (!m_pool || !m_ready || !m_thread->Start())
        return false;
    if (m_playing || m_parser || m_readyCount || m_held || m_buffersOutstanding > 1)
        StopLocked(true);
    // The piece's positions are not compared: a damaged index may place its
    // first frame past its last, and the piece still has its frames.
    if (!piece.table)
        return false;
    // Buffers of an earlier play may still come back after this point. They carry the old number,
    // so BufferDone does not report them as progress of the new play.
    ++m_play;
    m_playing = true;
    m_restarting = false;
    m_parser = CreateParser(kMaxInputRing);
    if (m_parser) {
        SetRepacking(m_parser, true);
        m_repacker = std::make_unique<CRepacker>([this](const RepackedFrame& f) {
            TakeRepacked(f);
            return true;
        });
    }
    bool started = m_parser && StartPiece(piece);
    if (started) {
        if (m_decoder)
            m_decoder->Destroy();
        // Each play gets a new decoder, so no decoding state is left from the previous one. Within
        // a play the decoder is kept across ranges.
        CreateDecoder(&m_decoder);
        started = m_decoder != nullptr;
    }
    if (!started) {
        StopLocked(true);
        ShowPendingMessages(lock);
        return false;
    }
    m_reportDeviceError = true;
    m_frameNumber = firstFrameNumber;
    PumpFrames();
    // A play that queued nothing gets no buffer notification to end it.
    if (m_playing && Drained())
        m_thread->PostPlayEnded();
    ShowPendingMessages(lock);
    return true;
}

void CMpegPlayer::Pause()
{
    std::lock_guard lock(m_refill);
    // The flag is set even when no device is open; OpenDevice then pauses the device it opens.
    m_paused = true;
    if (m_device)
        m_device->Pause();
}

void CMpegPlayer::Resume()
{
    std::lock_guard lock(m_refill);
    m_paused = false;
    if (m_device)
        m_device->Restart();
}

void CMpegPlayer::StopPlayback(bool userStop, bool another)
{
    std::lock_guard lock(m_refill);
    StopLocked(userStop);
    // While this is set, EndIfDrained leaves the device open as the old buffers return. Play
    // clears it.
    m_restarting = userStop && another;
    // With nothing queued, no buffer notification would come to end the play, so the worker thread
    // is told directly.
    if (!userStop && m_thread->IsRunning())
        m_thread->PostPlayEnded();
    else if (userStop && !another && m_buffersOutstanding < 2)
        CloseDevice();  // no buffer is out to come back and close it
}

void CMpegPlayer::StopLocked(bool userStop)
{
    if (userStop)
        m_playing = false;
    if (m_parser) {
        FreeParser(m_parser);
        m_parser = nullptr;
    }
    m_file.reset();
    m_piece.source.reset();
    if (m_repacker) {
        // At the end of the data the frames the repacker still holds back
        // are played too.
        if (!userStop)
            m_repacker->Finish();
        m_repacker.reset();
    }
    if (userStop) {
        // m_current stays out of the pool and is simply filled again, even if it held PCM waiting
        // for a rate change. The buffers that Reset hands back are counted off later, when
        // BufferDone gets the lock.
        m_readyHead = m_readyCount = 0;
        m_held = false;
        if (m_device) {
            if (m_paused)
                m_device->Restart();
            m_device->Reset();
        }
        m_paused = false;
    }
}

bool CMpegPlayer::StartPiece(const PlayPiece& piece)
{
    m_piece = piece;
    std::shared_ptr<const CSourceFile> source = piece.source ? piece.source : CSourceFile::Open(piece.path);
    if (!source) {
        m_pendingMessages.push_back({InsertArgument(PlayerString(IDS_FILE_NOT_FOUND), piece.path),
                                     MessageIcon::Warning});
        return false;
    }
    m_file = std::make_unique<CSourceReader>(std::move(source));
    const uint64_t start = piece.readStart == kNoReadStart ? DefaultReadStart(piece.from) : piece.readStart / 8;
    // The parser is reused for each piece, and Reseek starts its main-data reservoir afresh. The
    // repacker is not reset here, so it carries on from one piece into the next.
    Reseek(m_parser, m_file.get(), start);
    SetRunBounds(m_parser, piece.from, piece.to);
    m_walk = RunWalk{};
    m_pieceIndex = piece.firstSource;
    return true;
}

void CMpegPlayer::PumpFrames()
{
    for (;;) {
        // A held buffer contains PCM not yet queued, so decoding another frame now would overwrite
        // it.
        if (m_held || !m_current)
            return;
        // Ready frames go out before anything more is parsed, so the ring gains new ones only when
        // it has run empty.
        if (m_readyCount > 0) {
            // At 15 outstanding, 14 buffers are on the device and one is being filled, which
            // leaves one of the 16 spare.
            if (m_buffersOutstanding > kMaxBuffersAhead)
                return;
            const ReadyFrame& f = m_ready[m_readyHead];
            const bool queued = DecodeAndQueue(f.bytes, f.length, f.sampleRate);
            m_readyHead = (m_readyHead + 1) % kReadyFrames;
            --m_readyCount;
            if (!queued) {
                // Nothing more can be played: the device is gone.
                StopLocked(false);
                // This has to follow the stop, since the repacker's Finish may just have put more
                // frames in the ring.
                m_readyHead = m_readyCount = 0;
                return;
            }
            continue;
        }
        if (!m_parser)
            return;
        const RunStep step = ParseRunFrame(m_parser, *m_file, *m_piece.table, m_pieceIndex, m_walk);
        // A step that is neither a frame nor one of these two failures is delivered as silence.
        // After NextRange the loop goes round again, so frames released by a final Finish are
        // still played.
        if (step == RunStep::Failed || step == RunStep::Changed || !DeliverFrame(step == RunStep::Frame))
            NextRange();
    }
}

bool CMpegPlayer::DeliverFrame(bool found)
{
    const int16_t gain = GetFrameGain(m_frameNumber, nullptr);
    const uint64_t position = m_piece.table->GetPosition(m_pieceIndex);
    RepackInput in;
    // A frame the source lacks plays as silence, as saving writes it, so
    // that every frame still moves the play head once.
    bool made = true;
    if (found)
        MakeRepackInput(m_parser, m_frameBytes.data(), m_mainData.data(), gain < 0 ? -1 : gain, m_frameNumber, in);
    else
        made = MakeSilentInput(m_piece.table->Record(m_pieceIndex), m_parser, m_frameBytes.data(), m_frameNumber, in);
    // The number moves on even when no silent frame could be made, so later frames keep their own
    // numbers and gains.
    ++m_frameNumber;
    if (made)
        m_repacker->AddFrame(in);
    // The record at `to` is the piece's last. Positions are compared for
    // equality only: a damaged record may point anywhere.
    return position != m_piece.to && ++m_pieceIndex < m_piece.table->Count();
}

void CMpegPlayer::TakeRepacked(const RepackedFrame& frame)
{
    // The repacker holds back only the few frames whose slots later frames
    // may still write into, far fewer than kReadyFrames.
    if (m_readyCount == kReadyFrames || frame.length > kScratchBytes)
        return;
    // The first free slot, wrapping at 64: head 62 with 5 frames waiting gives slot 3. The bytes
    // are copied because the frame is decoded only later.
    ReadyFrame& r = m_ready[(m_readyHead + m_readyCount) % kReadyFrames];
    std::memcpy(r.bytes, frame.bytes, frame.length);
    r.length = frame.length;
    r.sampleRate = SampleRateHz(frame.header);
    ++m_readyCount;
}

void CMpegPlayer::NextRange()
{
    m_file.reset();
    m_piece.source.reset();
    PlayPiece next;
    if (!GetNextRange(next)) {
        StopLocked(false);
        return;
    }
    // With -1 the count simply runs on from the previous range.
    if (next.nextFrameNumber != -1)
        m_frameNumber = static_cast<uint32_t>(next.nextFrameNumber);
    if (!next.table || !StartPiece(next))
        StopLocked(false);
}

bool CMpegPlayer::DecodeAndQueue(const uint8_t* bytes, uint32_t length, uint32_t headerRate)
{
    PcmBuffer* b = m_current;
    while (length > 0) {
        const uint32_t accepted = m_decoder->Feed(bytes, length);
        // A decoder that takes no more bytes ends the loop, and the rest of the frame is not fed.
        if (accepted == 0)
            break;
        bytes += accepted;
        length -= accepted;
    }
    uint32_t produced = 0;
    // A frame the decoder fails on is dropped; its buffer still goes out
    // (empty), so that every frame moves the play head once.
    if (DecoderFailed(m_decoder->Decode(b->samples, kDecodeBytes, &produced)))
        produced = 0;
    const DecoderOutputInfo info = m_decoder->GetOutputInfo();
    uint32_t bytesOut = produced;
    if (info.channels == 1 && produced > 0) {
        // Widen in place, from the last sample backwards.
        for (uint32_t i = produced / 2; i-- > 0;) {
            // Both bytes are read before any is written, because for sample 0 source and target
            // overlap. Sample 1 moves from bytes 2-3 to bytes 4-7, and decoding at most
            // kDecodeBytes leaves room for the doubling.
            const uint8_t lo = b->samples[2 * i], hi = b->samples[2 * i + 1];
            b->samples[4 * i] = b->samples[4 * i + 2] = lo;
            b->samples[4 * i + 1] = b->samples[4 * i + 3] = hi;
        }
        bytesOut = produced * 2;
    }
    // Rounds down to whole sample blocks; with a block of 4 bytes, 4610 becomes 4608. The mask
    // works only for a power of two.
    b->header.bufferLength = bytesOut & ~(kWaveBlockAlign - 1);
    // A decoder that reports no rate yet falls back on the rate in the frame's header.
    return QueueCurrent(info.sampleRate ? info.sampleRate : headerRate);
}

bool CMpegPlayer::QueueCurrent(uint32_t rate)
{
    // The buffers still queued play at the old rate; the device is reopened
    // once they have played.
    if (m_device && rate != m_deviceRate && m_buffersOutstanding > 1) {
        m_held = true;
        // True here means only that playing can go on: m_current still holds the PCM, and
        // BufferDone queues it later.
        m_heldRate = rate;
        return true;
    }
    if (!OpenDevice(rate))
        return false;
    PcmBuffer* b = m_current;
    b->play = m_play;
    if (m_device->Prepare(&b->header) != WAVE_OK || m_device->Write(&b->header) != WAVE_OK)
        return false;
    m_current = TakeBuffer();
    return true;
}

bool CMpegPlayer::OpenDevice(uint32_t rate)
{
    if (m_device && m_deviceRate == rate)
        return true;
    const uint32_t n = m_output.GetDeviceCount();
    const int64_t chosen = m_profile.GetInt(kSettings, kAudioDevice, static_cast<int>(n));
    std::string error;
    bool tried = false;
    // Tries the chosen device, then each lower number. With 3 devices a value of 3 starts at 2,
    // while 1 tries 1 and 0 but never 2. Signed 64-bit arithmetic makes the start -1 when there
    // are no devices, so the loop is skipped.
    for (int64_t i = std::min<int64_t>(chosen, int64_t{n} - 1); i >= 0; --i) {
        std::string name;
        if (!m_output.GetDeviceName(static_cast<uint32_t>(i), name))
            continue;
        CloseDevice();
        tried = true;
        std::unique_ptr<CWaveDevice> device;
        const int r = m_output.Open(static_cast<uint32_t>(i), rate, m_thread.get(), device);
        if (r == WAVE_OK && device) {
            m_device = std::move(device);
            m_deviceRate = rate;
            if (m_paused)
                m_device->Pause();
            return true;
        }
        error = m_output.GetErrorText(r);
    }
    if (m_reportDeviceError) {
        // Play sets this flag once, so repeated failures within a play give a single message.
        m_reportDeviceError = false;
        std::string text = PlayerString(IDS_NO_AUDIO_DEVICE);
        if (tried && !error.empty())
            text += "\n" + error;
        m_pendingMessages.push_back({text, MessageIcon::Error});
    }
    return false;
}

void CMpegPlayer::CloseDevice()
{
    if (!m_device)
        return;
    m_device->Close();
    m_device.reset();
    m_deviceRate = 0;
}

bool CMpegPlayer::Drained() const
{
    return m_buffersOutstanding < 2 && !m_parser && m_readyCount == 0 && !m_held;
}

void CMpegPlayer::EndIfDrained()
{
    if (!Drained() || m_restarting)
        return;
    CloseDevice();
    if (m_playing) {
        // Cleared before the callback, so OnPlayEnd sees IsPlaying() as false and comes once per
        // play. The callback runs under the non-recursive m_refill, so an override must not call
        // Play or StopPlayback from it.
        m_playing = false;
        OnPlayEnd();
    }
}

void CMpegPlayer::BufferDone(WaveHeader* header)
{
    std::unique_lock lock(m_refill);
    auto* b = reinterpret_cast<PcmBuffer*>(header->user);
    if (m_device)
        m_device->Unprepare(header);
    // Compared before the release, since a released buffer may be taken again at once as
    // m_current.
    const bool ofThisPlay = b->play == m_play;
    ReleaseBuffer(b);
    if (!m_current)
        m_current = TakeBuffer();
    if (m_playing && ofThisPlay)
        OnBufferDone();
    if (m_held && m_buffersOutstanding < 2) {
        // Everything at the old rate has played.
        m_held = false;
        CloseDevice();
        if (!QueueCurrent(m_heldRate)) {
            StopLocked(false);
            m_readyHead = m_readyCount = 0;
        }
    }
    // Returning buffers of an earlier play also reach this point and make room for the new play's
    // frames.
    if (m_playing)
        PumpFrames();
    // The lock is released while a message shows, so a play may stop or start meanwhile;
    // EndIfDrained therefore tests the state afresh.
    ShowPendingMessages(lock);
    EndIfDrained();
}

void CMpegPlayer::PlayEnded()
{
    std::unique_lock lock(m_refill);
    ShowPendingMessages(lock);
    EndIfDrained();
}

void CMpegPlayer::ShowPendingMessages(std::unique_lock<std::mutex>& lock)
{
    while (!m_pendingMessages.empty()) {
        std::vector<Message> messages;
        // The swap empties the shared list before unlocking, so messages added meanwhile are
        // picked up by the next round. The lock is held again on return.
        messages.swap(m_pendingMessages);
        m_pendingMessages.reserve(4);
        lock.unlock();
        for (const Message& m : messages)
            m_services.MessageBox(m.text, m.icon, MessageButtons::Ok);
        lock.lock();
    }
}
