// Documents built for tests: synthetic tables and blocks, and a document
// whose play-request status the test can set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "FrameHeader.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"

class CTestDoc : public CMireltaDoc {
public:
    CTestDoc(CUserServices& services, CProfile& profile) : CMireltaDoc(services, profile) {}
    void SetPlayRequest(int32_t status) { m_playRequestStatus = status; }
};

// What a test needs to open files as the editor does: services that record
// messages, a profile in memory, and Open = open + scan (nullptr when the
// file is refused).
struct DocSession {
    CRecordingServices services;
    CMemoryProfile profile;

    std::unique_ptr<CTestDoc> Open(const std::string& path)
    {
        auto doc = std::make_unique<CTestDoc>(services, profile);
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->Scan();
        return doc;
    }
};

// A table of `n` records; level of record k is levels(k), each frame 26 ms
// (time at its end 26 * (k + 1)). The holder drops the records' own uses
// when it goes; documents and blocks keep the table alive past that.
class CTableHolder {
public:
    // Record k has level (level + k * step) % 256.
    explicit CTableHolder(uint32_t n, uint16_t level = 200, uint16_t layer = LAYER_III, uint16_t step = 1) : m_n(n)
    {
        m_table = new CFrameTable;
        for (uint32_t k = 0; k < n; ++k)
            m_table->AppendFrame(FrameInfo{k * 3336ull, 44100, 26 * (k + 1),
                                           static_cast<uint16_t>((level + k * step) % 256), 1, 128, 26});
        m_table->SetLayerCode(layer);
    }
    ~CTableHolder() { m_table->Release(m_n); }
    CFrameTable* get() const { return m_table; }

private:
    CFrameTable* m_table;
    uint32_t m_n;
};

// A block of entries for source frames of one table, as Copy would make.
inline ClipBlock MakeBlock(CFrameTable* table, const std::vector<uint32_t>& sources, int16_t layer = LAYER_III)
{
    ClipBlock block;
    block.count = static_cast<uint32_t>(sources.size());
    block.layer = layer;
    block.frames = new CFrameList;
    for (uint32_t s : sources) {
        table->AddRef(1);
        block.frames->Add(FrameEntry(table, s, static_cast<int16_t>(table->GetLevel(s)), 0, 1.0f));
    }
    return block;
}

inline std::vector<uint32_t> Range(uint32_t from, uint32_t to)
{
    std::vector<uint32_t> out;
    for (uint32_t i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

inline std::vector<uint32_t> Sources(const CMireltaDoc& doc)
{
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < doc.GetFrameCount(); ++i)
        out.push_back(doc.GetEntry(i).sourceFrame);
    return out;
}
