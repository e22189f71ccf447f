// File input used by every reader of MPEG data. The parser and the stream
// object only see this interface, so tests can feed memory buffers and the
// disk implementation stays a thin layer over <cstdio>.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundWriter.h"

class CInputFile {
public:
    virtual ~CInputFile() = default;
    // Reads up to `bytes` at the current position; returns the number read,
    // 0 at end of file, -1 on a read error.
    virtual long Read(void* buffer, uint32_t bytes) = 0;
    virtual bool Seek(uint64_t bytePosition) = 0;
    virtual uint64_t Size() = 0;
};

// Opens a regular file (or a link to one) for reading; anything else (a
// device, a FIFO, a socket, a folder) would never end or block: -1, with
// errno EISDIR for a folder and EINVAL for the rest.
int OpenRegularFile(const std::string& path);

// A file on disk, opened for reading; other readers and writers may hold it
// open at the same time. Files created for writing can be read back too.
// Reads go through a buffer of its own: the parser asks for pieces of 10 to
// 30 KB, and a few large reads cost less than many small ones.
class CDiskFile : public CInputFile {
public:
    static std::unique_ptr<CDiskFile> OpenRead(const std::string& path);
    static std::unique_ptr<CDiskFile> Create(const std::string& path);  // truncates
    ~CDiskFile() override;
    CDiskFile(const CDiskFile&) = delete;
    CDiskFile& operator=(const CDiskFile&) = delete;

    long Read(void* buffer, uint32_t bytes) override;
    bool Seek(uint64_t bytePosition) override;
    uint64_t Size() override;
    // Writes are gathered and reach the file in large pieces, and a piece
    // of 256 KiB or more goes in at once; Flush (or any read, seek or size
    // query) puts them there and reports failures.
    bool Write(const void* buffer, uint32_t bytes);
    uint64_t Tell() const { return m_position; }
    bool Flush() { return FlushWrites(); }
    int Descriptor() const { return m_fd; }

private:
    explicit CDiskFile(int fd) : m_fd(fd) {}
    bool FlushWrites();
    bool SendPending();
    bool WritePending();
    bool WriteInPlace(const uint8_t* bytes, uint32_t count);
    bool PutAt(const uint8_t* bytes, size_t count, uint64_t offset);
    bool BackgroundFailed();

    int m_fd;
    // Files created for writing have one; its thread puts each gathered
    // piece into the file while the next one is gathered.
    std::unique_ptr<CBackgroundWriter> m_background;
    int m_writeError = 0;                // errno of a failed background write
    uint64_t m_position = 0;             // of the next byte read or written
    std::unique_ptr<uint8_t[]> m_buffer; // read-ahead of m_bufferLength bytes from m_bufferStart
    uint64_t m_bufferStart = 0;
    size_t m_bufferLength = 0;
    std::vector<uint8_t> m_pending;      // written, not yet in the file, from m_pendingStart
    uint64_t m_pendingStart = 0;
    bool m_writeFailed = false;
    uint64_t m_size = UINT64_MAX;        // known size, UINT64_MAX until asked or after writing
};

// A source file held open for as long as frames refer to it. Every read
// goes through this handle, so the frames keep their audio even after the
// path has been replaced, as when a document is saved over its own file.
class CSourceFile {
public:
    static std::shared_ptr<CSourceFile> Open(const std::string& path);
    ~CSourceFile();
    CSourceFile(const CSourceFile&) = delete;
    CSourceFile& operator=(const CSourceFile&) = delete;
    long ReadAt(uint64_t offset, void* buffer, uint32_t bytes) const;
    uint64_t Size() const { return m_size; }
    // Another program has written the file (or cut it) since it was opened:
    // its bytes are no longer those that were scanned.
    bool Changed() const;

private:
    CSourceFile(int fd, uint64_t size, int64_t modified) : m_fd(fd), m_size(size), m_modified(modified) {}
    int m_fd;
    uint64_t m_size;     // at opening: a source file is read, never written
    int64_t m_modified;  // its modification time then, in nanoseconds
};

// One reader's position over a shared source file.
class CSourceReader : public CInputFile {
public:
    explicit CSourceReader(std::shared_ptr<const CSourceFile> file) : m_file(std::move(file)) {}
    long Read(void* buffer, uint32_t bytes) override;
    bool Seek(uint64_t bytePosition) override;
    uint64_t Size() override { return m_file->Size(); }

private:
    std::shared_ptr<const CSourceFile> m_file;
    uint64_t m_position = 0;
};

// A read-only view of bytes held by the caller (tests, fuzzing).
class CMemoryFile : public CInputFile {
public:
    CMemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit CMemoryFile(const std::vector<uint8_t>& bytes) : CMemoryFile(bytes.data(), bytes.size()) {}

    long Read(void* buffer, uint32_t bytes) override;
    bool Seek(uint64_t bytePosition) override;
    uint64_t Size() override { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};
