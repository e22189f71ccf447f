// Copy and paste: blocks of entry copies that keep their tables alive.
#include "Clipboard.h"
#include "MireltaDoc.h"
#include "Strings.h"

// Fills the block with copies of the entries from first to last, both ends included: 3 to 5 gives
// 3. A range that ClampRange refuses leaves the block as it came.
void CMireltaDoc::CopyToClip(ClipBlock& block, uint32_t first, uint32_t last) const
{
    if (!ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    block.count = last - first + 1;
    block.frames = new CFrameList;
    block.frames->InsertCopies(0, m_frames, first, block.count);
}

void CInProcessClipboard::PutBlock(std::unique_ptr<ClipBlock> block)
{
    Clear();
    m_block = std::move(block);
}

void CInProcessClipboard::Clear()
{
    if (m_block)
        FreeClip(*m_block);
    m_block.reset();
}

void CopyToClipboard(CMireltaDoc& doc, CClipboard& clipboard, uint32_t first, uint32_t last)
{
    // The old block goes first, so even a refused range replaces it.
    clipboard.Clear();
    auto block = std::make_unique<ClipBlock>();
    doc.CopyToClip(*block, first, last);
    block->layer = static_cast<int16_t>(doc.GetLayer());
    clipboard.PutBlock(std::move(block));
}

uint32_t PasteFromClipboard(CMireltaDoc& doc, CClipboard& clipboard, uint32_t at)
{
    const ClipBlock* block = clipboard.OurBlock();
    if (!block)
        return 0;
    // An empty document takes frames of any layer.
    if (doc.HasFrames() && doc.GetLayer() != block->layer) {
        doc.Services().MessageBox(EnglishString(IDS_DIFFERENT_LAYER), MessageIcon::None, MessageButtons::Ok);
        return 0;
    }
    // Paste returns nothing and quits silently in these cases; catching them here keeps the
    // returned count true.
    if (block->count == 0 || doc.GetPlayRequestStatus() != 0)
        return 0;
    doc.Paste(*block, at);
    return block->count;
}
