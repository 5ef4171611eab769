#include "IniProfile.h"

#include "FileLock.h"
#include "FileShape.h"
#include "IniDocument.h"
#include "StableRead.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvix {

namespace {

// The real text read skips an opening quote that has its match at the end, copies what fits
// into the buffer, and then drops the last character copied when the rest (closing quote
// included) was no longer than the buffer. That is the closing quote, except for a value exactly
// one character too long, which loses a character of its own. We give what it gives.
std::string CopyEntry(std::string_view value, std::size_t bufferSize) {
    const std::string_view stripped = IniDocument::StripQuotes(value);
    const bool quoted = stripped.size() != value.size();
    const std::string_view rest = quoted ? value.substr(1) : value; // closing quote still on
    std::string out(rest.substr(0, bufferSize - 1));
    if (quoted && bufferSize >= rest.size() && !out.empty()) {
        out.pop_back();
    }
    return out;
}

// The real function drops trailing blanks of the default text (keeping its first character).
std::string_view TrimDefault(std::string_view text) {
    while (text.size() > 1 && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The real integer read goes through a 30-character text buffer.
constexpr std::size_t kIntBuffer = 30;

// How often a save merges again because the file changed under it before giving up.
constexpr int kMergeAttempts = 20;
// How long a file that lost a section of the host's must hold still before a save takes it as
// the host's own doing; a host rewriting its file is done far sooner.
constexpr std::chrono::milliseconds kSettle{150};
// How often a save looks again at a file caught mid-rewrite.
constexpr std::chrono::milliseconds kTornPause{10};
// How long a save watches the file it replaced for a host's write that landed there (opened
// before the rename), when the host was writing the file just before.
constexpr std::chrono::milliseconds kLateWatch{30};
constexpr std::chrono::milliseconds kLatePoll{5};

#ifndef _WIN32
// The file a save merged, held open across the rename: a host that opened it just before the
// rename writes into it after, where the new file would lose its write.
struct MergedFile {
    int fd = -1;
    MergedFile() = default;
    MergedFile(const MergedFile&) = delete;
    MergedFile& operator=(const MergedFile&) = delete;
    ~MergedFile() { Reset(); }
    void Reset(int to = -1) {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = to;
    }
};
#endif

std::string Seconds(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
    }
    return std::to_string(ms) + " milliseconds";
}

} // namespace

struct IniProfile::CacheEntry {
    FileStamp stamp;
    IniDocument document;
    std::int64_t readAtNs = 0; // when stamp was taken
    // What the file holds, where it is not what the document was made from: a host's write that
    // landed in the file we had just replaced is merged over our own file.
    std::optional<std::string> written;

    // The bytes on disk at stamp, for changes the stamp cannot show.
    std::string_view OnDisk() const { return written ? *written : document.Original(); }

    // Whether a later change of the file would surely show in its stamp.
    bool StampIsConclusive() const { return StampIsConclusiveAt(stamp, readAtNs); }
};

IniProfile::IniProfile(PathMapper mapper) : m_mapper(std::move(mapper)) {}

IniProfile::~IniProfile() = default;

IniProfile::CacheEntry* IniProfile::Load(const std::string& nativePath, std::error_code& error) {
    auto read = ReadStable(nativePath, error, m_readHook);
    if (read && IniDocument::IsUtf32(read->contents.bytes)) {
        read.reset();
        error = std::make_error_code(std::errc::illegal_byte_sequence);
    }
    if (!read) {
        m_cache.erase(nativePath);
        return nullptr;
    }
    ++m_fileLoads;
    auto entry = std::make_unique<CacheEntry>(CacheEntry{
        read->contents.stamp, IniDocument(std::move(read->contents.bytes)), read->readAtNs, {}});
    CacheEntry* raw = entry.get();
    m_cache[nativePath] = std::move(entry);
    return raw;
}

const IniDocument* IniProfile::Document(const std::string& path, std::error_code* why) {
    if (m_pinned && m_pinned->path == path) {
        return m_pinned->document;
    }
    const auto native = m_mapper.ToNative(path);
    if (!native) {
        if (why != nullptr) {
            *why = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        return nullptr;
    }
    const auto stamp = StampOf(*native);
    if (!stamp) {
        m_cache.erase(*native);
        if (why != nullptr && !ReadFileWithStamp(*native, *why) && !*why) {
            *why = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        return nullptr;
    }
    if (const auto it = m_cache.find(*native); it != m_cache.end() && it->second->stamp == *stamp) {
        return &it->second->document;
    }
    std::error_code error;
    CacheEntry* entry = Load(*native, error);
    if (why != nullptr) {
        *why = error;
    }
    return entry ? &entry->document : nullptr;
}

std::string IniProfile::GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultText, std::size_t bufferSize,
                                  const std::string& path) {
    if (bufferSize == 0) {
        return {};
    }
    const IniDocument* document = Document(path);
    if (const auto raw = document ? document->RawValue(section, key) : std::nullopt) {
        return CopyEntry(*raw, bufferSize);
    }
    return CopyEntry(TrimDefault(defaultText), bufferSize);
}

std::optional<std::string> IniProfile::GetValue(const std::string& section, const std::string& key,
                                                const std::string& path) {
    const IniDocument* document = Document(path);
    return document ? document->Get(section, key) : std::nullopt;
}

std::int32_t IniProfile::GetInt(const std::string& section, const std::string& key,
                                std::int32_t defaultValue, const std::string& path) {
    return ParseProfileInt(GetString(section, key, std::string(), kIntBuffer, path))
        .value_or(defaultValue);
}

std::optional<std::int32_t> IniProfile::ParseProfileInt(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t i = 0;
    // As the real function, every control character counts as a blank here.
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0; // unsigned, so that overflow wraps modulo 2^32
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

bool IniProfile::WriteString(const std::string& section, const std::string& key,
                             const std::string& value, const std::string& path) {
    Transaction transaction = Begin(path);
    transaction.Write(section, key, value);
    return transaction.Commit().ok;
}

IniProfile::Transaction IniProfile::Begin(const std::string& path) {
    return Transaction(*this, path);
}

IniProfile::Pin IniProfile::PinFile(const std::string& path) {
    m_pinned.reset();
    std::error_code error;
    const IniDocument* document = Document(path, &error);
    std::optional<FileStamp> stamp;
    if (const auto native = m_mapper.ToNative(path); native && document) {
        if (const auto it = m_cache.find(*native); it != m_cache.end()) {
            stamp = it->second->stamp;
        }
    }
    m_pinned = Pinned{path, document, document ? std::error_code() : error, stamp};
    return Pin(*this);
}

std::optional<FileStamp> IniProfile::PinnedStamp() const {
    return m_pinned ? m_pinned->stamp : std::nullopt;
}

IniProfile::Pin::~Pin() {
    m_owner.m_pinned.reset();
}

IniProfile::Transaction::Transaction(IniProfile& owner, std::string path)
    : m_owner(owner), m_path(std::move(path)) {}

void IniProfile::Transaction::Write(std::string section, std::string key, std::string value) {
    m_writes.emplace_back(std::move(section), std::make_pair(std::move(key), std::move(value)));
}

struct IniProfile::MergeBase {
    std::string nativePath;
    KeyBases keys;
    FileShape shape;                // of the file as the load saw it
    std::optional<FileStamp> stamp; // of that file, as the load or the last save left it
};

void IniProfile::SetMergeBase(const std::string& path, const std::vector<KeyWrite>& wouldWrite) {
    const auto native = m_mapper.ToNative(path);
    if (!native) {
        m_base.reset();
        return;
    }
    const IniDocument* document = Document(path);
    auto base = std::make_unique<MergeBase>();
    base->nativePath = *native;
    for (const KeyWrite& w : wouldWrite) {
        base->keys[{w.section, w.key}] =
            KeyBase{document ? document->RawValue(w.section, w.key) : std::nullopt, w.value};
    }
    if (document) {
        base->shape = FileShape::Of(*document);
        if (const auto it = m_cache.find(*native); it != m_cache.end()) {
            base->stamp = it->second->stamp;
        }
    }
    m_base = std::move(base);
}

bool IniProfile::HasMergeBase(const std::string& path) const {
    const auto native = m_mapper.ToNative(path);
    return native && m_base && m_base->nativePath == *native;
}

std::optional<FileStamp> IniProfile::MergeBaseStamp(const std::string& path) const {
    return HasMergeBase(path) ? m_base->stamp : std::nullopt;
}

std::optional<std::string> IniProfile::LeftoverBackup(const std::string& path) const {
    const auto native = m_mapper.ToNative(path);
    if (!native) {
        return std::nullopt;
    }
    const auto backup = FindLeftoverBackup(*native);
    if (!backup) {
        return std::nullopt;
    }
    // Named as the caller named the file, where the copy lies beside it.
    const bool beside = *backup == *native + kBackupSuffix;
    return LeftoverBackupText(path, beside ? path + kBackupSuffix : *backup);
}

std::string IniProfile::DescribeError(const std::string& path, const std::error_code& error) const {
    return DescribeReadError(m_mapper.ToNative(path).value_or(path), error);
}

std::optional<AtomicWriteResult> IniProfile::Transaction::RejectedWrite() const {
    for (const auto& [section, write] : m_writes) {
        if (auto why = IniDocument::RejectWrite(section, write.first, write.second)) {
            return AtomicWriteResult{false, std::move(*why)};
        }
    }
    return std::nullopt;
}

namespace {

std::optional<AtomicWriteResult> LockFailure(const FileLock& lock, const std::string& native,
                                             std::chrono::milliseconds wait) {
    switch (lock.Status()) {
    case FileLock::State::Held:
    case FileLock::State::Unavailable:
        // Where no lock file can be made beside the file, the save goes on without it: the
        // merge still keeps what others wrote, only two of our saves may then both merge at once.
        return std::nullopt;
    case FileLock::State::Busy:
        return AtomicWriteResult{
            false, "Another save of " + native +
                       " by this tool (another window or korvix-ini) still holds its lock " +
                       lock.LockPath() + " after " + Seconds(wait) +
                       ". Nothing was written; try again when that save has finished."};
    case FileLock::State::Unsafe:
        return AtomicWriteResult{false, lock.Why()};
    }
    return std::nullopt;
}

#ifndef _WIN32
// What a host wrote into the file a save replaced (held open as fd, merged at stamp `merged`)
// after the save's rename: its bytes once it holds still, or nothing. Looks for at most `watch`.
std::optional<std::string> LateWrite(int fd, const FileStamp& merged, const FileStamp& written,
                                     std::chrono::milliseconds watch) {
    const auto until = std::chrono::steady_clock::now() + watch;
    std::optional<FileStamp> seen;
    for (;;) {
        const auto now = StampOfOpenFile(fd);
        if (now && now->fileId != written.fileId && !(*now == merged)) {
            if (watch.count() == 0 || (seen && *seen == *now)) {
                return ReadOpenFile(fd);
            }
            seen = now;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return seen ? ReadOpenFile(fd) : std::nullopt;
        }
        std::this_thread::sleep_for(kLatePoll);
    }
}
#endif

AtomicWriteResult BeingWritten(const std::string& native) {
    return AtomicWriteResult{false, native + " is being written by another program: it stayed "
                                             "incomplete while this save waited for it, so "
                                             "nothing was saved. Try again in a moment."};
}

} // namespace

AtomicWriteResult IniProfile::Transaction::Commit() {
    m_owner.m_pinned.reset(); // a commit may replace the pinned copy
    if (auto rejected = RejectedWrite()) {
        return *rejected;
    }
    const auto native = m_owner.m_mapper.ToNative(m_path);
    if (!native) {
        return AtomicWriteResult{false, "Cannot tell where " + m_path + " lies on this system."};
    }
    const FileLock lock(*native, m_owner.m_lockWait);
    if (auto failed = LockFailure(lock, *native, m_owner.m_lockWait)) {
        return *failed;
    }
    MergeBase* base =
        m_owner.m_base && m_owner.m_base->nativePath == *native ? m_owner.m_base.get() : nullptr;
    // How long a save waits for a host to finish rewriting the file.
    const auto patience = std::chrono::steady_clock::now() + m_owner.m_lockWait;
    const auto waitedTooLong = [&] { return std::chrono::steady_clock::now() >= patience; };

#ifndef _WIN32
    MergedFile merged;
    // What a host wrote into the file we had just replaced, with the stamp and hash of what we
    // had written in its place: merged again, over our own file if it is still there.
    std::optional<std::pair<std::string, CacheEntry>> late;
#endif
    // A file that lost a host's section: the version first seen that way and since when.
    std::optional<FileStamp> settling;
    auto settlingSince = std::chrono::steady_clock::now();
    // Whether the host was seen writing the file during this save.
    bool hostBusy = false;
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& [section, write] : m_writes) {
        names.emplace_back(section, write.first);
    }
    for (int attempt = 0; attempt < kMergeAttempts;) {
        // The file as it is on disk now: the cached copy when its stamp is still the file's;
        // where the stamp's grain could hide a rewrite, the check before the write compares the
        // bytes. The writes go straight into it; should the replace fail, the entry is dropped
        // and the next read takes the file from disk again.
        CacheEntry* entry = nullptr;
        bool unverified = false; // a cached copy whose stamp alone cannot vouch for it
        std::unique_ptr<CacheEntry> lateEntry;
#ifndef _WIN32
        if (late) {
            lateEntry = std::make_unique<CacheEntry>(std::move(late->second));
            lateEntry->document = IniDocument(std::move(late->first));
            late.reset();
        }
#endif
        const auto stamp = StampOf(*native);
        if (lateEntry) {
            entry = lateEntry.get();
        } else if (const auto cached = m_owner.m_cache.find(*native);
                   stamp && cached != m_owner.m_cache.end() && cached->second->stamp == *stamp) {
            entry = cached->second.get();
            unverified = !entry->StampIsConclusive();
        } else {
            std::error_code error;
            entry = m_owner.Load(*native, error);
            if (!entry && error == std::errc::device_or_resource_busy) {
                hostBusy = true;
                ++attempt;
                continue;
            }
            if (!entry && error != std::errc::no_such_file_or_directory) {
                // Writing now would replace a file we could not read with only our keys.
                return AtomicWriteResult{false, "Cannot read " + *native + ": " +
                                                    DescribeReadError(*native, error)};
            }
        }
        std::unique_ptr<CacheEntry> created;
        if (!entry) {
            created = std::make_unique<CacheEntry>();
            entry = created.get();
        }
        if (auto why = entry->document.RejectWrites()) {
            return AtomicWriteResult{false, *native + " cannot be saved: " + *why};
        }

        // A file caught while its host rewrites it is never a merge base: what it lacks would
        // pass for deleted. Wait for the host to finish, or refuse.
        if (base && !created) {
            bool lostOwnKeys = false;
            for (const auto& [name, key] : base->keys) {
                if (key.file && !entry->document.RawValue(name.first, name.second)) {
                    lostOwnKeys = true;
                    break;
                }
            }
            const CurrentFileVerdict verdict =
                JudgeCurrentFile(base->shape, FileShape::Of(entry->document), lostOwnKeys);
            const bool settled = verdict == CurrentFileVerdict::Settle && settling &&
                                 *settling == entry->stamp &&
                                 std::chrono::steady_clock::now() - settlingSince >= kSettle;
            if (verdict == CurrentFileVerdict::Torn ||
                (verdict == CurrentFileVerdict::Settle && !settled)) {
                hostBusy = true;
                if (waitedTooLong()) {
                    m_owner.m_cache.erase(*native);
                    return BeingWritten(*native);
                }
                if (verdict == CurrentFileVerdict::Settle &&
                    !(settling && *settling == entry->stamp)) {
                    settling = entry->stamp;
                    settlingSince = std::chrono::steady_clock::now();
                }
                m_owner.m_cache.erase(*native);
                std::this_thread::sleep_for(verdict == CurrentFileVerdict::Torn ? kTornPause
                                                                                : kSettle);
                continue;
            }
        }

        // Three-way merge: a key the caller left as it was at the base keeps a value that
        // someone else gave it since; a key the file lost gets the caller's value.
        std::vector<bool> written(m_writes.size(), true);
        for (std::size_t i = 0; i < m_writes.size(); ++i) {
            const auto& [section, write] = m_writes[i];
            if (base) {
                if (const auto b = base->keys.find({section, write.first});
                    b != base->keys.end() && b->second.ours == write.second) {
                    const auto now = entry->document.RawValue(section, write.first);
                    if (now && now != b->second.file) {
                        written[i] = false;
                        continue;
                    }
                }
            }
            entry->document.Set(section, write.first, write.second);
        }
        const auto rememberWritten = [&] {
            if (!base) {
                return;
            }
            for (std::size_t i = 0; i < m_writes.size(); ++i) {
                const auto& [section, write] = m_writes[i];
                if (written[i]) {
                    base->keys[{section, write.first}] =
                        KeyBase{entry->document.RawValue(section, write.first), write.second};
                }
            }
        };
        // Still the file that was merged: same stamp, and where the stamp's grain could hide a
        // rewrite (and the bytes are to be compared), the same bytes.
        const auto stillMerged = [&](bool compareBytes) {
#ifndef _WIN32
            merged.Reset(::open(native->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
            if (created) {
                return merged.fd < 0 && errno == ENOENT;
            }
            const auto now = merged.fd >= 0 ? StampOfOpenFile(merged.fd) : std::nullopt;
            if (!now || !(*now == entry->stamp)) {
                return false;
            }
            if (entry->StampIsConclusive() || !compareBytes) {
                return true;
            }
            return HoldsBytes(merged.fd, entry->OnDisk());
#else
            const auto now = StampOf(*native);
            if (created) {
                return !now.has_value();
            }
            if (!now || !(*now == entry->stamp)) {
                return false;
            }
            if (entry->StampIsConclusive() || !compareBytes) {
                return true;
            }
            return StillHolds(*native, entry->stamp, entry->OnDisk());
#endif
        };
        if (!lateEntry && !entry->document.Changed()) {
            if (unverified && !stillMerged(true)) {
                m_owner.m_cache.erase(*native);
                ++attempt;
                continue;
            }
            rememberWritten();
            RemoveStaleTempFiles(*native); // a save with nothing to write still tidies up
            return {};
        }

        // What is about to replace the file must read back as it was merged: every key of ours
        // with its value, every section the file had. (The merge only sets values, so the
        // host's lines stay; this catches the day it does not.)
        if (auto wrong = entry->document.ReadsBack(names)) {
            m_owner.m_cache.erase(*native);
            return AtomicWriteResult{false, *native + " was not saved: " + *wrong};
        }

        // Checked once before the new copy is written, and again just before it takes the
        // file's place, which leaves the host the shortest window to slip a change in. The bytes
        // are compared only then: a rewrite that keeps the stamp is rare enough that a copy
        // written in vain costs less than reading every file twice.
        if (!stillMerged(false)) {
            m_owner.m_cache.erase(*native);
            hostBusy = true;
            ++attempt;
            continue;
        }
        // Changed by someone since the load, and lately: a host that writes now and then may
        // be writing again just as the new file takes the old one's place.
        hostBusy = hostBusy ||
                   (base && !created && base->stamp != entry->stamp && !entry->StampIsConclusive());
        AtomicWriteResult result = WriteFileAtomically(
            *native, entry->document.Pieces(), m_owner.m_faults, [&] { return stillMerged(true); });
        if (result.stale) {
            m_owner.m_cache.erase(*native);
            hostBusy = true;
            ++attempt;
            continue;
        }
        const auto writtenStamp = result.ok ? StampOf(*native) : std::nullopt;
        if (!writtenStamp) {
            m_owner.m_cache.erase(*native);
            return result;
        }
#ifndef _WIN32
        if (merged.fd >= 0) {
            // (An in-place write changed that very file itself: nothing can have landed beside.)
            if (auto bytes = LateWrite(merged.fd, entry->stamp, *writtenStamp,
                                       hostBusy ? kLateWatch : std::chrono::milliseconds(0))) {
                CacheEntry ours;
                ours.stamp = *writtenStamp;
                ours.written = entry->document.Render();
                ours.readAtNs = NowNs();
                late.emplace(std::move(*bytes), std::move(ours));
                m_owner.m_cache.erase(*native);
                ++attempt;
                continue;
            }
            merged.Reset();
        }
#endif
        rememberWritten();
        // What was written is the new base: a later write back to the first value must still
        // land.
        entry->document.Settle();
        entry->written.reset();
        entry->stamp = *writtenStamp;
        entry->readAtNs = NowNs();
        if (base) {
            base->shape = FileShape::Of(entry->document);
            base->stamp = entry->stamp;
        }
        if (created) {
            m_owner.m_cache[*native] = std::move(created);
        }
        return result;
    }
    m_owner.m_cache.erase(*native);
    return AtomicWriteResult{false, *native + " kept changing while it was being saved (another "
                                              "program is writing it). Nothing was written."};
}

} // namespace korvix
