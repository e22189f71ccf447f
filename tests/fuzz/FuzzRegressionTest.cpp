// Every input the fuzzer ever broke the parser with stays in
// tests/fuzz/regressions/ and is replayed on each test run with the same checks
// the fuzzer applies; the fixtures go through them as well, so the harness is
// known to accept real files. One test per file: a broken invariant traps and
// takes its process down, and CTest runs each test in a process of its own,
// so every failing file shows up by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ParseHarness.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FilesIn(const fs::path& dir, bool (*wanted)(const fs::path&))
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && wanted(entry.path()))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool IsSavedInput(const fs::path& p)
{
    return p.filename() != "README.md";
}

bool IsMpegFixture(const fs::path& p)
{
    const auto ext = p.extension();
    return ext == ".mp3" || ext == ".mp2" || ext == ".wav";
}

int Replay(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return -1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RunParseHarness(bytes.data(), bytes.size());
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class SavedInput : public testing::TestWithParam<std::string> {};
class Fixture : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(SavedInput, PassesTheHarness)
{
    Replay(GetParam());
}

TEST_P(Fixture, PassesTheHarnessAndHasFrames)
{
    EXPECT_GT(Replay(GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(FuzzRegression, SavedInput,
                         testing::ValuesIn(FilesIn(MIRELTA_FUZZ_REGRESSION_DIR, IsSavedInput)), TestName);
INSTANTIATE_TEST_SUITE_P(FuzzRegression, Fixture,
                         testing::ValuesIn(FilesIn(MIRELTA_FIXTURE_DIR, IsMpegFixture)), TestName);
// Until the first regression is saved there is nothing to replay.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SavedInput);

// The harness must accept what is not MPEG audio at all, at the edges of the
// smallest ring: nothing, one byte, a ring less a byte, a ring, a ring and a byte.
TEST(FuzzRegression, DegenerateInputsPassTheHarness)
{
    for (size_t size : {size_t{0}, size_t{1}, size_t{7999}, size_t{8000}, size_t{8001}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> ones(size, 0xFF);
        EXPECT_EQ(RunParseHarness(ones.data(), ones.size()), 0);
        const std::vector<uint8_t> zeros(size, 0x00);
        EXPECT_EQ(RunParseHarness(zeros.data(), zeros.size()), 0);
    }
}
