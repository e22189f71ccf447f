// The clipboard for frame blocks. A block refers to frames in this running
// program's memory, so it stays here; the system clipboard carries only a
// token that names it. While the system clipboard still holds that token the
// block can be pasted; once another program (or another copy of this one)
// has put something there, the block can never be pasted again and is freed.
#pragma once

#include <memory>

#include <QByteArray>

#include "Clipboard.h"

class CSystemClipboard : public CClipboard {
public:
    static const char kMimeType[];

    ~CSystemClipboard() override;
    void PutBlock(std::unique_ptr<ClipBlock> block) override;
    ClipBlock* OurBlock() override;
    void Clear() override;

private:
    bool ClipboardHoldsOurs() const;
    void FreeBlock();

    std::unique_ptr<ClipBlock> m_block;
    QByteArray m_token;
};
