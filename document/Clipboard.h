// The clipboard as the document sees it: one block of this program's own,
// or none. The shell backs it with the system clipboard; the CLI and the
// tests use the in-process one.
#pragma once

#include <cstdint>
#include <memory>

#include "FrameEntry.h"

class CMireltaDoc;
class CUserServices;

class CClipboard {
public:
    virtual ~CClipboard() = default;
    // The clipboard owns the block from now on.
    virtual void PutBlock(std::unique_ptr<ClipBlock> block) = 0;
    // The block this running program put there, or nullptr: a block it did
    // not make is neither pasted nor freed.
    virtual ClipBlock* OurBlock() = 0;
    // Frees our block, if any, and empties the clipboard.
    virtual void Clear() = 0;
};

class CInProcessClipboard : public CClipboard {
public:
    ~CInProcessClipboard() override { Clear(); }
    void PutBlock(std::unique_ptr<ClipBlock> block) override;
    ClipBlock* OurBlock() override { return m_block.get(); }
    void Clear() override;

private:
    std::unique_ptr<ClipBlock> m_block;
};

// Copy: the previous block is freed, a new one made from first..last.
void CopyToClipboard(CMireltaDoc& doc, CClipboard& clipboard, uint32_t first, uint32_t last);
// Paste at a frame; returns the number of frames inserted (0 when nothing
// was, e.g. because the layers differ, which shows a message).
uint32_t PasteFromClipboard(CMireltaDoc& doc, CClipboard& clipboard, uint32_t at);
