#include <gtest/gtest.h>

#include "FrameTable.h"
#include "RiffBuilder.h"

namespace {

TEST(FrameRecord, Syn1AndSyncLayouts)
{
    const FrameInfo info{0x0102030405060708ull, 44100, 0x11223344, 0xA1, 3, 320, 26};
    uint8_t bytes[24];
    EncodeSyn1Record(info, bytes);
    // position @0 (8), level @8 (2), sample rate @10 (4), mode @14 (2),
    // bit rate @16 (2), duration @18 (2), time @20 (4), little-endian.
    const uint8_t expected[24] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xA1, 0x00, 0x44, 0xAC,
                                  0x00, 0x00, 0x03, 0x00, 0x40, 0x01, 0x1A, 0x00, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 24), std::vector<uint8_t>(expected, expected + 24));

    const FrameInfo back = DecodeFrameRecord(bytes, kSyn1RecordBytes);
    EXPECT_EQ(back.position, info.position);
    EXPECT_EQ(back.timeMs, info.timeMs);

    // The 20-byte form carries a 32-bit position; the rest shifts by 4.
    const auto sync = SyncRecords({info});
    ASSERT_EQ(sync.size(), 20u);
    const FrameInfo widened = DecodeFrameRecord(sync.data(), kSyncRecordBytes);
    EXPECT_EQ(widened.position, 0x05060708u);
    EXPECT_EQ(widened.level, 0xA1);
    EXPECT_EQ(widened.sampleRate, 44100u);
    EXPECT_EQ(widened.mode, 3);
    EXPECT_EQ(widened.bitrate, 320);
    EXPECT_EQ(widened.durationMs, 26);
    EXPECT_EQ(widened.timeMs, 0x11223344u);
}

TEST(FrameTable, ReadsRecordsAndCountsUses)
{
    auto* table = new CFrameTable;
    EXPECT_EQ(table->GetPosition(5), 0u) << "an empty table reads as zero";
    for (uint32_t i = 0; i < 2001; ++i)
        table->AppendFrame(FrameInfo{i * 3336ull, 44100, i * 26, static_cast<uint16_t>(i % 256), 1, 128, 26});
    EXPECT_EQ(table->Count(), 2001u);
    EXPECT_EQ(table->UseCount(), 2001u) << "every record is one use";
    EXPECT_EQ(table->GetPosition(1500), 1500 * 3336ull);
    EXPECT_EQ(table->GetLevel(300), 300 % 256);
    EXPECT_EQ(table->GetTime(5000), 2000u * 26) << "past the end reads the last record";

    table->AddRef(2);
    table->Release(2002);
    EXPECT_EQ(table->UseCount(), 1u);
    table->Release(10);  // stops at 0 and deletes; the leak checker sees the rest
}

// Document entries name their table by id: an id names its table while the
// table lives, no table once it is gone, and is not handed to the next
// table made.
TEST(FrameTable, IdsNameLiveTables)
{
    CFrameTable* tables[3];
    for (CFrameTable*& t : tables) {
        t = new CFrameTable;
        t->AppendFrame(FrameInfo{0, 44100, 26, 100, 1, 128, 26});
    }
    for (CFrameTable* t : tables) {
        EXPECT_NE(t->Id(), 0) << "0 names no table";
        EXPECT_EQ(CFrameTable::FromId(t->Id()), t);
    }
    EXPECT_NE(tables[0]->Id(), tables[1]->Id());
    EXPECT_NE(tables[1]->Id(), tables[2]->Id());
    EXPECT_NE(tables[0]->Id(), tables[2]->Id());

    const uint16_t gone = tables[1]->Id();
    tables[1]->Release(1);
    EXPECT_EQ(CFrameTable::FromId(gone), nullptr);
    auto* next = new CFrameTable;
    next->AppendFrame(FrameInfo{0, 44100, 26, 100, 1, 128, 26});
    EXPECT_NE(next->Id(), gone) << "an entry left behind must not find a newer table";
    EXPECT_EQ(CFrameTable::FromId(tables[2]->Id()), tables[2]);
    for (CFrameTable* t : {tables[0], tables[2], next})
        t->Release(1);
}

} // namespace
