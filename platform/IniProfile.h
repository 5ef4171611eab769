#pragma once

#include "AtomicFile.h"
#include "PathMapper.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace korvix {

class IniDocument;

// Our profile functions. Reads go through a cache of parsed files keyed by path, size and
// modification time, so a load of many keys parses the file once. Writes go through a
// transaction that commits all of them with one atomic replace.
class IniProfile {
public:
    explicit IniProfile(PathMapper mapper = PathMapper::FromEnvironment());
    ~IniProfile();
    IniProfile(const IniProfile&) = delete;
    IniProfile& operator=(const IniProfile&) = delete;

    // GetPrivateProfileStringA: the value, or the default when the file, section or key is
    // missing, cut to bufferSize - 1 characters.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t bufferSize,
                          const std::string& path);
    // The whole value, or nothing when the file, section or key is missing.
    std::optional<std::string> GetValue(const std::string& section, const std::string& key,
                                        const std::string& path);
    // GetPrivateProfileIntA: leading decimal number, wrapped modulo 2^32; default when missing
    // or empty.
    std::int32_t GetInt(const std::string& section, const std::string& key,
                        std::int32_t defaultValue, const std::string& path);
    // WritePrivateProfileStringA for a single key: a transaction of one write.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& path);

    class Transaction {
    public:
        void Write(std::string section, std::string key, std::string value);
        // Applies every write to the file as it is on disk now and replaces it atomically.
        // Either all writes land, or the file stays byte-identical.
        //
        // Other saves of ours wait for each other (FileLock). The host takes no lock, so the
        // file is read afresh under the lock, merged against the merge base, and replaced only if
        // it is still the file that was merged; else the merge runs again.
        AtomicWriteResult Commit();

    private:
        friend class IniProfile;
        Transaction(IniProfile& owner, std::string path);
        std::optional<AtomicWriteResult> RejectedWrite() const;
        IniProfile& m_owner;
        std::string m_path;
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> m_writes;
    };
    Transaction Begin(const std::string& path);

    // While it lives, reads of its path come from one read of the file, looked up once: a load
    // of many keys sees one version of the file, even when the host rewrites it meanwhile.
    class [[nodiscard]] Pin {
    public:
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        friend class IniProfile;
        explicit Pin(IniProfile& owner) : m_owner(owner) {}
        IniProfile& m_owner;
    };
    Pin PinFile(const std::string& path);
    // The stamp of the pinned copy; nothing when the file could not be read.
    std::optional<FileStamp> PinnedStamp() const;
    // Why the pinned file could not be read; empty when it was.
    std::error_code PinnedError() const { return m_pinned ? m_pinned->error : std::error_code(); }

    struct KeyWrite {
        std::string section;
        std::string key;
        std::string value;
    };
    // The base of the three-way merge of later saves to this path: for each key, the value that
    // a save would write (as the caller sees it now) and the value the file holds now (from the
    // pinned copy while a Pin lives). A later commit does not write such a key when the caller's
    // value is still the one given here but the file's has changed: that change is not ours.
    // It replaces the base of any other path: the base belongs to the document being edited.
    //
    // It also tells a later commit what the file looked like, so that one that finds it emptied
    // or cut short (the host truncates its file and writes it back) waits for the host instead
    // of merging into it.
    void SetMergeBase(const std::string& path, const std::vector<KeyWrite>& wouldWrite);
    // Whether path has the merge base.
    bool HasMergeBase(const std::string& path) const;
    // The stamp of path as its merge base last saw it (the load's read, then each save's write):
    // the version a window showing the base holds. Nothing when path has no base.
    std::optional<FileStamp> MergeBaseStamp(const std::string& path) const;

    // What to tell the user when a save of path that did not finish left a copy of its old
    // contents (the file may be half written); nothing when there is none.
    std::optional<std::string> LeftoverBackup(const std::string& path) const;
    // A failed read of path, as a sentence for the user.
    std::string DescribeError(const std::string& path, const std::error_code& error) const;

    // How long a save waits for another save of ours to the same file.
    void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    std::chrono::milliseconds LockWait() const { return m_lockWait; }

    // Fault seam for the atomic replace (tests only).
    void SetFaultHook(AtomicFaultHook hook) { m_faults = std::move(hook); }
    // Runs after each read of a file from disk, before it is checked for a change during the
    // read: a seam for tests that change the file just then.
    void SetReadHook(std::function<void()> hook) { m_readHook = std::move(hook); }

    const PathMapper& Mapper() const { return m_mapper; }

    // The integer-read rule on a text: blanks, sign, decimal digits, wrap modulo 2^32. Nothing
    // for the empty text.
    static std::optional<std::int32_t> ParseProfileInt(const std::string& text);

    // How many times a file was read from disk and parsed (a seam for tests of the cache).
    std::size_t FileLoads() const { return m_fileLoads; }

private:
    struct CacheEntry;
    const IniDocument* Document(const std::string& path, std::error_code* why = nullptr);
    CacheEntry* Load(const std::string& nativePath, std::error_code& error);

    PathMapper m_mapper;
    AtomicFaultHook m_faults;
    std::function<void()> m_readHook;
    std::map<std::string, std::unique_ptr<CacheEntry>> m_cache; // by native path
    struct Pinned {
        std::string path;                      // as the reads give it
        const IniDocument* document = nullptr; // nothing when the file could not be read
        std::error_code error;                 // and why
        std::optional<FileStamp> stamp;
    };
    std::optional<Pinned> m_pinned;
    std::size_t m_fileLoads = 0;
    std::chrono::milliseconds m_lockWait{5000};
    struct KeyBase {
        std::optional<std::string> file; // raw value in the file, nothing when missing
        std::string ours;                // what the caller would have written then
    };
    using KeyBases = std::map<std::pair<std::string, std::string>, KeyBase>;
    // The base of the loaded document: one at a time, so that a save to any other file (Save
    // As) merges against that file's own contents.
    struct MergeBase;
    std::unique_ptr<MergeBase> m_base;
};

} // namespace korvix
