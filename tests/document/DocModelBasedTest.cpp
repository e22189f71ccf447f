// Long random edit sequences checked step by step against a plain model of
// the document: frames, cut flags, gains and levels, markers, the undo and redo lists,
// the run list, times, and the table references every holder keeps.
//
// MIRELTA_MODEL_SEED and MIRELTA_MODEL_STEPS replay one sequence (e.g. a
// failing one, whose seed and step the failure prints).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "DocTestUtil.h"

namespace {

struct MFrame {
    const CFrameTable* table;
    uint32_t source;
    int16_t level;
    int32_t cutFlag;
    float gain;
};

struct MMarker {
    uint32_t position;
    int16_t type;
    int16_t number;
    std::string name;
};

enum class MStep { Removed, Inserted, Markers, Levels };

struct MUndo {
    MStep kind;
    uint32_t start;
    uint32_t count;
    std::vector<MFrame> frames;  // the removed ones
    std::vector<MMarker> markers;
    std::vector<std::pair<float, int16_t>> levels;  // gains and levels of frames start..start+count-1
};

// What the fades read from the profile; the test writes the same values
// there.
struct FadeSettings {
    int depth = 2;
    int leadIn = 20;
    int leadOut = 20;
};

MFrame Fresh(const CFrameTable* table, uint32_t source)
{
    return {table, source, static_cast<int16_t>(table->GetLevel(source)), 0, 1.0f};
}

// The document as a plain vector, with every rule written out directly.
class Model {
public:
    std::vector<MFrame> frames;
    std::vector<MMarker> markers;
    std::deque<MUndo> undo;  // newest first
    std::deque<MUndo> redo;  // newest first; any new change empties it
    int curve = 0;
    bool playing = false;

    uint32_t Count() const { return static_cast<uint32_t>(frames.size()); }

    bool Clamp(uint32_t& first, uint32_t& last) const
    {
        if (frames.empty() || first >= Count())
            return false;
        last = std::min(last, Count() - 1);
        return first <= last;
    }

    bool EraseRange(uint32_t first, uint32_t last)
    {
        if (playing || !Clamp(first, last))
            return false;
        Push(MStep::Removed, first, last - first + 1);
        Remove(first, last);
        return true;
    }

    bool EraseOutside(uint32_t first, uint32_t last)
    {
        if (playing || !Clamp(first, last))
            return false;
        const uint32_t lastIndex = Count() - 1;
        Push(MStep::Removed, last + 1, lastIndex - last);
        if (last < lastIndex)
            Remove(last + 1, lastIndex);
        else
            frames[last].cutFlag = 1;
        if (first > 0) {
            Push(MStep::Removed, 0, first);
            Remove(0, first - 1);
        }
        return true;
    }

    bool Paste(const std::vector<MFrame>& block, uint32_t at)
    {
        if (block.empty() || playing)
            return false;
        at = std::min(at, Count());
        const auto n = static_cast<uint32_t>(block.size());
        Push(MStep::Inserted, at, n);
        frames.insert(frames.begin() + at, block.begin(), block.end());
        frames[at].cutFlag = 1;
        frames[at + n - 1].cutFlag = 1;
        for (MMarker& m : markers)
            if (m.position >= at)
                m.position += n;
        return true;
    }

    enum class UndoResult { Ignored, Empty, Done };
    UndoResult Undo()
    {
        if (playing)
            return UndoResult::Ignored;
        if (undo.empty())
            return UndoResult::Empty;
        MUndo r = std::move(undo.front());
        undo.pop_front();
        Apply(std::move(r), redo);
        return UndoResult::Done;
    }

    // Takes back the newest undo; an empty list is no message.
    bool Redo()
    {
        if (playing || redo.empty())
            return false;
        MUndo r = std::move(redo.front());
        redo.pop_front();
        Apply(std::move(r), undo);
        return true;
    }

    void AddMarker(uint32_t position, int16_t type)
    {
        const char* pattern = type == MARKER_CUE_IN ? "Cue in %i" : type == MARKER_CUE_OUT ? "Cue out %i" : "Marker %i";
        // The lowest number no marker of the type has.
        int16_t number = 0;
        while (std::any_of(markers.begin(), markers.end(),
                           [&](const auto& m) { return m.type == type && m.number == number; }))
            ++number;
        char name[100];
        std::snprintf(name, sizeof name, pattern, static_cast<int>(number));
        Push(MStep::Markers, 0, 0);
        markers.push_back({position, type, number, name});
    }

    // Fades: the same single-precision arithmetic as the document's.
    static float Curve(int kind, float x)
    {
        auto pow5 = [](float v) { return v * v * v * v * v; };
        switch (kind) {
        case 1: return 1.0f - pow5(1.0f - x);
        case 2: return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
        case 3: return pow5(x);
        default: return x;
        }
    }
    // Depths outside 0..100 % are taken as the nearest end.
    static float Depth(const FadeSettings& s) { return static_cast<float>(std::clamp(s.depth, 0, 100)) * 0.01f; }
    static void SetGain(MFrame& f, float gain)
    {
        f.gain = gain;
        f.level = static_cast<int16_t>(static_cast<float>(f.table->GetLevel(f.source)) * gain);
    }

    // Each fade is one step of the levels it covers.
    bool Fade(uint32_t first, uint32_t last, bool fadeIn, const FadeSettings& s)
    {
        if (!Clamp(first, last) || first == last)
            return false;
        Push(MStep::Levels, first, last - first + 1);
        ApplyFade(first, last, fadeIn, s);
        return true;
    }

    void ApplyFade(uint32_t first, uint32_t last, bool fadeIn, const FadeSettings& s)
    {
        if (first == last)
            return;
        const float depth = Depth(s);
        const auto span = static_cast<float>(last - first);
        for (uint32_t i = first; i <= last; ++i) {
            const float c = Curve(curve, static_cast<float>(i - first) / span);
            const float r = depth * (fadeIn ? 1.0f - c : c);
            MFrame& f = frames[i];
            SetGain(f, r >= f.gain ? 0.0f : f.gain - r);
        }
    }

    bool AutoFade(uint32_t first, uint32_t last, const FadeSettings& s)
    {
        if (!Clamp(first, last))
            return false;
        const auto leadIn = static_cast<uint32_t>(std::max(0, s.leadIn));
        const auto leadOut = static_cast<uint32_t>(std::max(0, s.leadOut));
        const uint32_t inLast = last - first > leadIn ? first + leadIn : last;
        const uint32_t outFirst = last - first < leadOut ? first : last - leadOut;
        if (inLast == first && outFirst == last)
            return false;
        Push(MStep::Levels, first, last - first + 1);
        ApplyFade(first, inLast, true, s);
        ApplyFade(outFirst, last, false, s);
        return true;
    }

    bool ClearFade(uint32_t first, uint32_t last)
    {
        if (!Clamp(first, last))
            return false;
        Push(MStep::Levels, first, last - first + 1);
        for (uint32_t i = first; i <= last; ++i)
            SetGain(frames[i], 1.0f);
        return true;
    }

    bool StepGain(uint32_t first, uint32_t last, float delta)
    {
        if (!Clamp(first, last))
            return false;
        Push(MStep::Levels, first, last - first + 1);
        for (uint32_t i = first; i <= last; ++i)
            SetGain(frames[i], std::clamp(frames[i].gain + delta, 0.0f, 1.0f));
        return true;
    }

    std::vector<MFrame> Slice(uint32_t first, uint32_t last) const
    {
        if (!Clamp(first, last))
            return {};
        return {frames.begin() + first, frames.begin() + last + 1};
    }

private:
    void Remove(uint32_t first, uint32_t last)
    {
        const uint32_t n = last - first + 1;
        if (first > 0)
            frames[first - 1].cutFlag = 1;
        if (last + 1 < Count())
            frames[last + 1].cutFlag = 1;
        frames.erase(frames.begin() + first, frames.begin() + last + 1);
        std::vector<MMarker> kept;
        for (MMarker m : markers) {
            if (m.position >= first && m.position <= last)
                continue;
            if (m.position > last)
                m.position -= n;
            kept.push_back(m);
        }
        markers = std::move(kept);
    }

    // A step of the document as it is, filed on `list` (kUndoDepth at most).
    void File(std::deque<MUndo>& list, MStep kind, uint32_t start, uint32_t count)
    {
        if (list.size() >= kUndoDepth)
            list.pop_back();
        MUndo r{kind, start, count, {}, markers, {}};
        if (kind == MStep::Removed)
            r.frames.assign(frames.begin() + start, frames.begin() + start + count);
        if (kind == MStep::Levels)
            for (uint32_t i = start; i < start + count; ++i)
                r.levels.emplace_back(frames[i].gain, frames[i].level);
        list.push_front(std::move(r));
    }

    void Push(MStep kind, uint32_t start, uint32_t count)
    {
        redo.clear();
        File(undo, kind, start, count);
    }

    // Carries a step out and files the one that takes it back.
    void Apply(MUndo r, std::deque<MUndo>& inverse)
    {
        const MStep back = r.kind == MStep::Removed    ? MStep::Inserted
                           : r.kind == MStep::Inserted ? MStep::Removed
                                                       : r.kind;
        File(inverse, back, r.start, r.count);
        if (r.kind == MStep::Removed)
            frames.insert(frames.begin() + r.start, r.frames.begin(), r.frames.end());
        else if (r.kind == MStep::Inserted && r.count > 0)
            Remove(r.start, r.start + r.count - 1);
        for (uint32_t k = 0; k < r.levels.size(); ++k) {
            frames[r.start + k].gain = r.levels[k].first;
            frames[r.start + k].level = r.levels[k].second;
        }
        markers = std::move(r.markers);
    }
};

struct MRun {
    const CFrameTable* table;
    uint32_t firstSource, lastSource, firstIndex, lastIndex, count;
};

std::vector<MRun> ModelRuns(const std::vector<MFrame>& frames)
{
    std::vector<MRun> runs;
    const MFrame* f = frames.data();
    const auto n = static_cast<uint32_t>(frames.size());
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i;
        while (j + 1 < n && f[j + 1].table == f[i].table && f[j + 1].source == f[j].source + 1)
            ++j;
        runs.push_back({f[i].table, f[i].source, f[j].source, i, j, j - i + 1});
        i = j + 1;
    }
    return runs;
}

// Playing time of frames 0..n-1. Within a run of consecutive source frames
// the first frame counts its own duration and every further frame the time
// its table records from the end of the previous frame to its own end, so
// k frames of a run take duration(first) + time(first + k - 1) - time(first).
uint32_t ModelTimeAt(const std::vector<MRun>& runs, uint32_t n)
{
    uint32_t sum = 0;
    for (const MRun& r : runs) {
        if (n == 0)
            break;
        const uint32_t k = std::min(n, r.count);
        sum += r.table->GetDuration(r.firstSource) + r.table->GetTime(r.firstSource + k - 1) -
               r.table->GetTime(r.firstSource);
        n -= k;
    }
    return sum;
}

std::string Describe(const MFrame& m)
{
    std::ostringstream s;
    s << "{table " << m.table << " source " << m.source << " level " << m.level << " cut " << m.cutFlag << " gain "
      << m.gain << "}";
    return s.str();
}

std::string Describe(const FrameEntry& e)
{
    return Describe(MFrame{e.Table(), e.sourceFrame, e.Level(), e.cutFlag, e.gain});
}

// The first difference between the document and its model, or "".
std::string Differences(const CMireltaDoc& doc, const Model& m, std::mt19937& rng)
{
    std::ostringstream why;
    if (doc.GetFrameCount() != m.Count()) {
        why << "frame count " << doc.GetFrameCount() << ", model " << m.Count();
        return why.str();
    }
    for (uint32_t i = 0; i < m.Count(); ++i) {
        const FrameEntry& e = doc.GetEntry(i);
        const MFrame& f = m.frames[i];
        // The gain is compared exactly: both sides do the same float steps.
        if (e.Table() != f.table || e.sourceFrame != f.source || e.Level() != f.level || e.cutFlag != f.cutFlag ||
            e.gain != f.gain) {
            why << "frame " << i << " is " << Describe(e) << ", model " << Describe(f);
            return why.str();
        }
    }
    if (m.Count() > 0) {
        const uint32_t i = std::uniform_int_distribution<uint32_t>(0, m.Count() - 1)(rng);
        const auto expected = static_cast<uint16_t>((static_cast<uint16_t>(m.frames[i].level) & 0x7FFF) |
                                                    (m.frames[i].cutFlag == 1 ? 0x8000 : 0));
        if (doc.GetDisplayLevel(i) != expected) {
            why << "display level of frame " << i << " is " << doc.GetDisplayLevel(i) << ", expected " << expected;
            return why.str();
        }
    }
    if (doc.GetLayer() != (m.frames.empty() ? -1 : LAYER_III)) {
        why << "layer " << doc.GetLayer();
        return why.str();
    }

    const std::vector<MarkerRecord>& markers = doc.GetMarkers();
    if (markers.size() != m.markers.size()) {
        why << "marker count " << markers.size() << ", model " << m.markers.size();
        return why.str();
    }
    for (size_t k = 0; k < markers.size(); ++k) {
        const MarkerRecord& d = markers[k];
        const MMarker& e = m.markers[k];
        if (d.position != e.position || d.type != e.type || d.number != e.number || std::string(d.name) != e.name) {
            why << "marker " << k << " is {" << d.position << ", " << d.type << ", " << d.number << ", \"" << d.name
                << "\"}, model {" << e.position << ", " << e.type << ", " << e.number << ", \"" << e.name << "\"}";
            return why.str();
        }
    }
    if (doc.GetUndoCount() != m.undo.size()) {
        why << "undo count " << doc.GetUndoCount() << ", model " << m.undo.size();
        return why.str();
    }
    if (doc.GetRedoCount() != m.redo.size()) {
        why << "redo count " << doc.GetRedoCount() << ", model " << m.redo.size();
        return why.str();
    }

    // The run list: maximal stretches of consecutive source frames of one
    // table, covering the frame list in order.
    const std::vector<FrameRun>& runs = doc.GetRuns();
    const std::vector<MRun> expectedRuns = ModelRuns(m.frames);
    if (runs.size() != expectedRuns.size()) {
        why << "run count " << runs.size() << ", model " << expectedRuns.size();
        return why.str();
    }
    for (size_t k = 0; k < runs.size(); ++k) {
        const FrameRun& r = runs[k];
        const MRun& e = expectedRuns[k];
        if (r.table != e.table || r.firstSource != e.firstSource || r.lastSource != e.lastSource ||
            r.firstIndex != e.firstIndex || r.lastIndex != e.lastIndex || r.count != e.count) {
            why << "run " << k << " is {sources " << r.firstSource << ".." << r.lastSource << ", frames "
                << r.firstIndex << ".." << r.lastIndex << ", count " << r.count << "}, model {sources "
                << e.firstSource << ".." << e.lastSource << ", frames " << e.firstIndex << ".." << e.lastIndex
                << ", count " << e.count << "}";
            return why.str();
        }
    }

    std::vector<uint32_t> probes = {0, m.Count(), m.Count() + 3};
    if (m.Count() > 0) {
        probes.push_back(std::uniform_int_distribution<uint32_t>(0, m.Count() - 1)(rng));
        const MRun& r = expectedRuns[std::uniform_int_distribution<size_t>(0, expectedRuns.size() - 1)(rng)];
        probes.push_back(r.firstIndex);      // a run's start
        probes.push_back(r.lastIndex);       // one frame short of its end
        probes.push_back(r.lastIndex + 1);   // its end
        if (r.count > 1)                     // inside it
            probes.push_back(r.firstIndex + std::uniform_int_distribution<uint32_t>(1, r.count - 1)(rng));
    }
    for (uint32_t n : probes) {
        const uint32_t expected = ModelTimeAt(expectedRuns, n);
        if (doc.GetTimeAt(n) != expected) {
            why << "GetTimeAt(" << n << ") = " << doc.GetTimeAt(n) << ", model " << expected;
            return why.str();
        }
    }
    return "";
}

// A block copied or made by the test, with what it should hold.
struct HeldBlock {
    ClipBlock block;
    std::vector<MFrame> model;
};

struct Subject {
    const char* name;
    CTestDoc doc;
    Model model;
    Subject(const char* n, CUserServices& services, CProfile& profile) : name(n), doc(services, profile) {}
};

class RandomRun {
public:
    RandomRun(uint32_t seed, std::vector<const CTableHolder*> tables)
        : m_rng(seed), m_checkRng(seed ^ 0x9E3779B9u), m_tables(std::move(tables))
    {
        WriteSettings();
    }

    ~RandomRun()
    {
        for (HeldBlock& b : m_blocks)
            FreeClip(b.block);
    }

    // Returns false after the first difference (already reported).
    bool Run(uint32_t steps)
    {
        for (Subject* s : {&m_b, &m_a})
            for (int k = 0; k < 3; ++k)
                if (!Step(*s, "fill", [&] { FillStep(*s); }))
                    return false;
        for (m_step = 1; m_step <= steps; ++m_step) {
            Subject& s = Chance(0.15) ? m_b : m_a;
            if (!Step(s, nullptr, [&] { RandomStep(s); }))
                return false;
        }
        return true;
    }

    // Uses each table should have now: the table's own record uses plus one
    // per entry held by a document, an undo record, a block or the clipboard.
    std::vector<std::pair<const CFrameTable*, uint32_t>> ExpectedUses() const
    {
        std::vector<std::pair<const CFrameTable*, uint32_t>> uses;
        for (const CTableHolder* t : m_tables)
            uses.emplace_back(t->get(), t->get()->Count());
        auto add = [&](const std::vector<MFrame>& frames) {
            // Neighbouring frames mostly share a table: look it up only on a
            // change (the sanitizer build pays for every call).
            const CFrameTable* current = nullptr;
            uint32_t* counter = nullptr;
            for (const MFrame* f = frames.data(), *end = f + frames.size(); f != end; ++f) {
                if (f->table != current) {
                    current = f->table;
                    counter = nullptr;
                    for (auto& [table, n] : uses)
                        if (table == current)
                            counter = &n;
                    if (!counter)  // a table the test never made: sure to differ
                        counter = &uses.emplace_back(current, 0).second;
                }
                ++*counter;
            }
        };
        for (const Subject* s : {&m_a, &m_b}) {
            add(s->model.frames);
            for (const MUndo& r : s->model.undo)
                add(r.frames);
            for (const MUndo& r : s->model.redo)
                add(r.frames);
        }
        for (const HeldBlock& b : m_blocks)
            add(b.model);
        add(m_clipModel);
        return uses;
    }

private:
    template <typename Op>
    bool Step(Subject& s, const char* forced, Op op)
    {
        SCOPED_TRACE(testing::Message() << "step " << m_step << " on " << s.name);
        m_op.clear();
        s.doc.SetModifiedFlag(false);
        m_modified = false;
        const size_t messagesBefore = m_services.messages.size();
        const int partsBefore = PartsReported();
        m_message.clear();
        op();
        if (forced)
            m_op = std::string(forced) + ": " + m_op;
        if (s.model.playing)
            m_op += " while playing";
        m_history.push_back(std::string(s.name) + "." + m_op);
        if (m_history.size() > 12)
            m_history.pop_front();

        const std::string why = PartsReported() != partsBefore ? "a check within the operation failed"
                                                                : Verify(s, messagesBefore);
        if (why.empty())
            return true;
        std::ostringstream last;
        for (const std::string& h : m_history)
            last << "\n  " << h;
        ADD_FAILURE() << "after step " << m_step << " (" << s.name << "." << m_op << "): " << why
                      << "\nlast operations:" << last.str();
        return false;
    }

    // Results recorded so far (failures, that is): a failed check inside an
    // operation ends the run like a difference does.
    static int PartsReported()
    {
        return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }

    // The first way the subject differs from its model and the rest of the
    // world from what the step should have left, or "".
    std::string Verify(Subject& s, size_t messagesBefore)
    {
        std::ostringstream why;
        const std::string diff = Differences(s.doc, s.model, m_checkRng);
        if (!diff.empty())
            why << s.name << ": " << diff;
        else if (s.doc.IsModified() != m_modified)
            why << s.name << ": modified flag " << s.doc.IsModified() << ", expected " << m_modified;
        else if (m_services.waitDepth != 0)
            why << "wait cursor left at depth " << m_services.waitDepth;
        else if (m_services.messages.size() != messagesBefore + (m_message.empty() ? 0 : 1))
            why << (m_services.messages.size() - messagesBefore) << " messages, expected "
                << (m_message.empty() ? "none" : m_message);
        else if (!m_message.empty() && m_services.messages.back().text != m_message)
            why << "message \"" << m_services.messages.back().text << "\", expected \"" << m_message << "\"";
        else {
            for (const auto& [table, uses] : ExpectedUses())
                if (table->UseCount() != uses) {
                    why << "table " << table << " has " << table->UseCount() << " uses, expected " << uses;
                    break;
                }
        }
        return why.str();
    }

    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    uint32_t Uniform(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(m_rng); }
    int UniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // A position: often one of the ends, sometimes past the end.
    uint32_t Position(uint32_t count)
    {
        const uint32_t pick = Uniform(0, 19);
        if (count == 0)
            return pick < 15 ? 0 : Uniform(1, 5);
        switch (pick) {
        case 0:
        case 1: return 0;
        case 2: return 1;
        case 3:
        case 4: return count;
        case 5: return count - 1;
        case 6: return count + Uniform(1, 40);
        default: return Uniform(0, count - 1);
        }
    }

    // A range: mostly short, some long, some reaching past the end (up to
    // the largest index), a few inverted.
    std::pair<uint32_t, uint32_t> RandomRange(uint32_t count)
    {
        const uint32_t first = Position(count);
        const uint32_t pick = Uniform(0, 19);
        if (pick < 9)
            return {first, first + Uniform(0, 20)};
        if (pick < 15)
            return {first, first + Uniform(0, 1500)};
        if (pick < 17)
            return {first, count + Uniform(0, 30)};
        if (pick < 18)
            return {first, UINT32_MAX};
        if (pick < 19 && first > 0)
            return {first, first - Uniform(1, std::min(first, 10u))};
        return {first, first};
    }

    static std::string Call(const char* op, uint32_t first, uint32_t last)
    {
        return std::string(op) + "(" + std::to_string(first) + ", " + std::to_string(last) + ")";
    }

    void WriteSettings()
    {
        m_profile.WriteInt("Settings", "Fade depth", m_settings.depth);
        m_profile.WriteInt("Settings", "Lead in", m_settings.leadIn);
        m_profile.WriteInt("Settings", "Lead out", m_settings.leadOut);
    }

    // A fresh block straight from a table: a stretch of consecutive frames,
    // or a few hundred loose frames (repeats, jumps, gaps) that make many
    // runs.
    HeldBlock TableBlock(uint32_t minFrames, uint32_t maxFrames, const MFrame* after = nullptr)
    {
        CFrameTable* table = m_tables[Uniform(0, static_cast<uint32_t>(m_tables.size()) - 1)]->get();
        const uint32_t records = table->Count();
        const uint32_t n = Uniform(minFrames, std::min(maxFrames, records));
        std::vector<uint32_t> sources;
        if (after || n > 300 || Chance(0.6)) {
            // After a given frame: the source frame that follows it, which
            // continues its run only when the table is the same.
            const uint32_t start = after ? std::min(after->source + 1, records - n) : Uniform(0, records - n);
            for (uint32_t k = 0; k < n; ++k)
                sources.push_back(start + k);
        } else {
            uint32_t s = Uniform(0, records - 1);
            for (uint32_t k = 0; k < n; ++k) {
                sources.push_back(s);
                const uint32_t pick = Uniform(0, 9);
                s = pick < 6 ? s + 1 : pick < 7 ? s : pick < 8 ? s + Uniform(2, 50) : Uniform(0, records - 1);
                s = std::min(s, records - 1);
            }
        }
        HeldBlock held{MakeBlock(table, sources), {}};
        for (uint32_t s : sources)
            held.model.push_back(Fresh(table, s));
        return held;
    }

    void Hold(HeldBlock b)
    {
        if (m_blocks.size() >= 4) {
            const size_t k = Uniform(0, 3);
            FreeClip(m_blocks[k].block);
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(k));
        }
        m_blocks.push_back(std::move(b));
    }

    void DoPaste(Subject& s, const HeldBlock& held, uint32_t at, const char* from)
    {
        m_op = std::string("Paste(") + from + " block of " + std::to_string(held.block.count) + ", " +
               std::to_string(at) + ")";
        s.doc.Paste(held.block, at);
        m_modified = s.model.Paste(held.model, at);
    }

    void FillStep(Subject& s)
    {
        HeldBlock b = TableBlock(500, 2500);
        DoPaste(s, b, Position(s.model.Count()), "table");
        Hold(std::move(b));
    }

    void RandomStep(Subject& s)
    {
        Model& m = s.model;
        CTestDoc& doc = s.doc;
        const uint32_t count = m.Count();

        // Playback blocks edits for a few steps at a time.
        if (m.playing ? Chance(0.3) : Chance(0.01)) {
            m.playing = !m.playing;
            doc.SetPlayRequest(m.playing ? 2 : 0);
        }
        // Keep the documents mostly between a few hundred and eight
        // thousand frames: small enough for the sanitizer build, large
        // enough for several chunks of the frame list. Small and empty
        // documents get some steps of their own.
        if (count < 300 && !m.playing && Chance(0.6)) {
            FillStep(s);
            return;
        }
        if (count > 8000 && !m.playing) {
            const uint32_t first = Uniform(0, count - 4000);
            m_op = Call("EraseRange", first, first + 3999);
            doc.EraseRange(first, first + 3999);
            m_modified = m.EraseRange(first, first + 3999);
            return;
        }

        const auto [first, last] = RandomRange(count);
        const uint32_t pick = Uniform(0, 99);
        if (pick < 12) {
            m_op = Call("EraseRange", first, last);
            doc.EraseRange(first, last);
            m_modified = m.EraseRange(first, last);
        } else if (pick < 15) {
            m_op = Call("EraseOutside", first, last);
            doc.EraseOutside(first, last);
            m_modified = m.EraseOutside(first, last);
        } else if (pick < 22) {
            // A copy of this or the other document, kept for later pastes.
            Subject& from = Chance(0.5) ? m_a : m_b;
            const auto [f, l] = RandomRange(from.model.Count());
            m_op = std::string("CopyToClip from ") + from.name + " " + Call("", f, l);
            HeldBlock held;
            from.doc.CopyToClip(held.block, f, l);
            held.model = from.model.Slice(f, l);
            for (size_t k = 0; k < held.model.size() && held.block.frames; ++k) {
                const FrameEntry& e = held.block.frames->Get(static_cast<uint32_t>(k));
                const MFrame& x = held.model[k];
                EXPECT_TRUE(e.Table() == x.table && e.sourceFrame == x.source && e.Level() == x.level &&
                            e.cutFlag == x.cutFlag && e.gain == x.gain)
                    << "copied entry " << k << " is " << Describe(e) << ", expected " << Describe(x);
            }
            EXPECT_EQ(held.block.count, held.model.size());
            Hold(std::move(held));
        } else if (pick < 36) {
            if (m_blocks.empty() || Chance(0.3)) {
                const uint32_t at = Position(count);
                const bool follow = at > 0 && at <= count && Chance(0.5);
                HeldBlock b = TableBlock(1, 400, follow ? &m.frames[at - 1] : nullptr);
                DoPaste(s, b, at, follow ? "table (next sources)" : "table");
                Hold(std::move(b));
            } else {
                DoPaste(s, m_blocks[Uniform(0, static_cast<uint32_t>(m_blocks.size()) - 1)], Position(count),
                        "held");
            }
        } else if (pick < 39) {
            // Through the clipboard: the layer check and the returned count.
            Subject& from = Chance(0.5) ? m_a : m_b;
            const auto [f, l] = RandomRange(from.model.Count());
            CopyToClipboard(from.doc, m_clipboard, f, l);
            m_clipModel = from.model.Slice(f, l);
            m_clipLayer = from.model.frames.empty() ? -1 : LAYER_III;
            const uint32_t at = Position(count);
            m_op = std::string("clipboard copy from ") + from.name + " " + Call("", f, l) + ", paste at " +
                   std::to_string(at);
            const uint32_t pasted = PasteFromClipboard(doc, m_clipboard, at);
            uint32_t expected = 0;
            if (!m.frames.empty() && m_clipLayer != LAYER_III) {
                m_message = "Different MPEG-Layer\ncan\u00B4t insert";
            } else if (!m_clipModel.empty() && !m.playing) {
                expected = static_cast<uint32_t>(m_clipModel.size());
                m_modified = m.Paste(m_clipModel, at);
            }
            EXPECT_EQ(pasted, expected) << m_op;
        } else if (pick < 44) {
            m_op = "Undo";
            doc.Undo();
            switch (m.Undo()) {
            case Model::UndoResult::Empty: m_message = "Undo-Buffer is empty."; break;
            case Model::UndoResult::Done: m_modified = true; break;
            case Model::UndoResult::Ignored: break;
            }
        } else if (pick < 50) {
            m_op = "Redo";
            doc.Redo();
            m_modified = m.Redo();
        } else if (pick < 52) {
            // Runs of redos reach the top of the list.
            m_op = "Redo x" + std::to_string(m.redo.size() + 1);
            for (size_t k = m.redo.size() + 1; k-- > 0;) {
                doc.Redo();
                m_modified = m.Redo() || m_modified;
            }
        } else if (pick < 56) {
            // Runs of undos reach the bottom of the list.
            m_op = "Undo x" + std::to_string(m.undo.size() + 1);
            for (size_t k = m.undo.size() + 1; k-- > 0;) {
                doc.Undo();
                switch (m.Undo()) {
                case Model::UndoResult::Empty: m_message = "Undo-Buffer is empty."; break;
                case Model::UndoResult::Done: m_modified = true; break;
                case Model::UndoResult::Ignored: break;
                }
                if (m.playing)
                    break;
            }
        } else if (pick < 62) {
            m_op = Call("FadeIn", first, last);
            doc.FadeIn(first, last);
            m_modified = m.Fade(first, last, true, m_settings);
        } else if (pick < 68) {
            m_op = Call("FadeOut", first, last);
            doc.FadeOut(first, last);
            m_modified = m.Fade(first, last, false, m_settings);
        } else if (pick < 72) {
            m_op = Call("AutoFade", first, last);
            doc.AutoFade(first, last);
            m_modified = m.AutoFade(first, last, m_settings);
        } else if (pick < 75) {
            m_op = Call("ClearFade", first, last);
            doc.ClearFade(first, last);
            m_modified = m.ClearFade(first, last);
        } else if (pick < 79) {
            m_op = Call("FadeLevelDown", first, last);
            doc.FadeLevelDown(first, last);
            m_modified = m.StepGain(first, last, -Model::Depth(m_settings));
        } else if (pick < 82) {
            m_op = Call("FadeLevelUp", first, last);
            doc.FadeLevelUp(first, last);
            m_modified = m.StepGain(first, last, Model::Depth(m_settings));
        } else if (pick < 88) {
            m.curve = UniformInt(0, 3);
            doc.SetFadeCurve(m.curve);
            const int what = UniformInt(0, 2);
            const int value = Chance(0.1) ? UniformInt(-10, 0) : UniformInt(0, what == 0 ? 150 : 400);
            (what == 0 ? m_settings.depth : what == 1 ? m_settings.leadIn : m_settings.leadOut) =
                what == 0 ? std::max(0, value) : value;
            WriteSettings();
            m_op = "curve " + std::to_string(m.curve) + ", depth " + std::to_string(m_settings.depth) +
                   ", lead in " + std::to_string(m_settings.leadIn) + ", lead out " +
                   std::to_string(m_settings.leadOut);
        } else if (pick < 97) {
            if (m.markers.size() > 150)
                return;
            const uint32_t at = Position(count);
            const int16_t types[] = {MARKER_CUE_IN, MARKER_CUE_OUT, MARKER_PLAIN, 7};
            const int16_t type = types[Uniform(0, 3)];
            m_op = "AddMarker(" + std::to_string(at) + ", " + std::to_string(type) + ")";
            doc.AddMarker(at, type);
            m.AddMarker(at, type);
            m_modified = true;
        } else if (!m_blocks.empty()) {
            const size_t k = Uniform(0, static_cast<uint32_t>(m_blocks.size()) - 1);
            m_op = "FreeClip(held block " + std::to_string(k) + ")";
            FreeClip(m_blocks[k].block);
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    std::mt19937 m_rng;
    std::mt19937 m_checkRng;  // probes of the checks, apart from the operations
    std::vector<const CTableHolder*> m_tables;
    CRecordingServices m_services;
    CMemoryProfile m_profile;
    FadeSettings m_settings;
    Subject m_a{"A", m_services, m_profile};
    Subject m_b{"B", m_services, m_profile};
    std::vector<HeldBlock> m_blocks;
    CInProcessClipboard m_clipboard;
    std::vector<MFrame> m_clipModel;
    int m_clipLayer = -1;

    uint32_t m_step = 0;
    std::string m_op;
    bool m_modified = false;
    std::string m_message;
    std::deque<std::string> m_history;
};

// A table with the times a 44.1 kHz file records: every frame lasts
// 26.12 ms, the times are truncated running totals (steps of 26 or 27 ms)
// and the duration field holds the truncated 26. Released like CTableHolder.
class UnevenTimesTable {
public:
    explicit UnevenTimesTable(uint32_t n) : m_n(n)
    {
        m_table = new CFrameTable;
        for (uint32_t k = 0; k < n; ++k)
            m_table->AppendFrame(FrameInfo{k * 3344ull, 44100, static_cast<uint32_t>((k + 1) * 1152000ull / 44100),
                                           static_cast<uint16_t>(100 + k % 100), 1, 128, 26});
        m_table->SetLayerCode(LAYER_III);
    }
    ~UnevenTimesTable() { m_table->Release(m_n); }
    CFrameTable* get() const { return m_table; }

private:
    CFrameTable* m_table;
    uint32_t m_n;
};

// The time before frame n, wherever n falls: at the end of a run and inside
// one, on a table whose frame times do not step evenly. Counting the frames
// first+1..first+k instead of first..first+k-1 inside a run would be up to
// 1 ms off on 44.1 kHz material, e.g. GetTimeAt(40) 1045 on a document that
// plays source frames 0..99, where the table records 1044 ms at the end of
// frame 39.
TEST(DocModelBased, TimesInsideRunsOnUnevenFrameTimes)
{
    CRecordingServices services;
    CMemoryProfile profile;
    UnevenTimesTable table(400);
    {
        CTestDoc doc(services, profile);
        std::vector<MFrame> model;
        const std::pair<uint32_t, uint32_t> pieces[] = {{0, 99}, {150, 229}, {10, 59}};
        for (const auto& [from, to] : pieces) {
            ClipBlock block = MakeBlock(table.get(), Range(from, to));
            doc.Paste(block, doc.GetFrameCount());
            FreeClip(block);
            for (uint32_t s = from; s <= to; ++s)
                model.push_back(Fresh(table.get(), s));
        }
        const std::vector<MRun> runs = ModelRuns(model);
        ASSERT_EQ(doc.GetRuns().size(), runs.size());
        EXPECT_EQ(doc.GetTimeAt(100), table.get()->GetTime(99)) << "the end of the first run";

        std::ostringstream wrong;
        int mismatches = 0;
        for (uint32_t n = 0; n <= model.size() + 1; ++n) {
            const uint32_t expected = ModelTimeAt(runs, n);
            if (doc.GetTimeAt(n) != expected && ++mismatches <= 5)
                wrong << "\n  GetTimeAt(" << n << ") = " << doc.GetTimeAt(n) << ", expected " << expected;
        }
        EXPECT_EQ(mismatches, 0) << "first ones:" << wrong.str();
    }
    EXPECT_EQ(table.get()->UseCount(), 400u);
}

uint32_t EnvOr(const char* name, uint32_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 0)) : fallback;
}

TEST(DocModelBased, RandomEditsMatchThePlainModel)
{
    std::vector<uint32_t> seeds = {0x5EED0001u, 20240611u};
    if (std::getenv("MIRELTA_MODEL_SEED"))
        seeds = {EnvOr("MIRELTA_MODEL_SEED", 0)};
    const uint32_t steps = EnvOr("MIRELTA_MODEL_STEPS", 2500);

    for (uint32_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " (MIRELTA_MODEL_SEED=" << seed << ")");
        // Source levels differ per table: rising, stepping by 7, flat 255.
        CTableHolder rising(3000, 200, LAYER_III, 1);
        CTableHolder stepping(2500, 60, LAYER_III, 7);
        CTableHolder flat(4000, 255, LAYER_III, 0);
        const CTableHolder* tables[] = {&rising, &stepping, &flat};
        {
            RandomRun run(seed, {&rising, &stepping, &flat});
            run.Run(steps);
        }
        // Documents, undo records, blocks and clipboard are gone: only the
        // records' own uses are left.
        for (const CTableHolder* t : tables)
            EXPECT_EQ(t->get()->UseCount(), t->get()->Count());
    }
}

} // namespace
