/*
 * Pairs a block in memory with a token on the system clipboard; comparing the two decides whether
 * the block is still valid.
 */
#include "SystemClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

const char CSystemClipboard::kMimeType[] = "application/x-mirelta-frame-block";

CSystemClipboard::~CSystemClipboard()
{
    FreeBlock();
}

bool CSystemClipboard::ClipboardHoldsOurs() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return !m_token.isEmpty() && data && data->hasFormat(kMimeType) && data->data(kMimeType) == m_token;
}

void CSystemClipboard::FreeBlock()
{
    if (m_block)
        FreeClip(*m_block);
    m_block.reset();
    m_token.clear();
}

void CSystemClipboard::PutBlock(std::unique_ptr<ClipBlock> block)
{
    static quint64 serial = 0;
    FreeBlock();
    m_block = std::move(block);
    // The serial makes every token new, so an older one can't match this block. It is set before
    // setMimeData(), whose change signal may lead to OurBlock().
    m_token = QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(++serial);
    auto* data = new QMimeData;
    data->setData(kMimeType, m_token);
    QGuiApplication::clipboard()->setMimeData(data);
}

ClipBlock* CSystemClipboard::OurBlock()
{
    if (!m_block)
        return nullptr;
    if (!ClipboardHoldsOurs()) {
        FreeBlock();
        return nullptr;
    }
    // The block stays owned here; the pointer ends with the next FreeBlock().
    return m_block.get();
}

void CSystemClipboard::Clear()
{
    // Asked first, because FreeBlock() clears the token; foreign contents are left alone.
    const bool ours = ClipboardHoldsOurs();
    FreeBlock();
    if (ours)
        QGuiApplication::clipboard()->clear();
}
