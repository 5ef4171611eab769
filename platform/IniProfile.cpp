#include "IniProfile.h"

#include "IniDocument.h"

#include <chrono>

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

// A file changed within this long before we read it may change again without a new stamp: the
// coarsest file times (FAT) step every two seconds, and a rewrite in place keeps size and inode.
constexpr std::int64_t kStampGrainNs = 2'000'000'000;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct IniProfile::CacheEntry {
    FileStamp stamp;
    IniDocument document;
    std::int64_t readAtNs = 0; // when stamp was taken

    // Whether a later change of the file would surely show in its stamp.
    bool StampIsConclusive() const { return stamp.modifiedNs + kStampGrainNs < readAtNs; }
};

IniProfile::IniProfile(PathMapper mapper) : m_mapper(std::move(mapper)) {}

IniProfile::~IniProfile() = default;

IniProfile::CacheEntry* IniProfile::Load(const std::string& nativePath, std::error_code& error) {
    auto contents = ReadFileWithStamp(nativePath, error);
    if (!contents) {
        m_cache.erase(nativePath);
        return nullptr;
    }
    ++m_fileLoads;
    auto entry = std::make_unique<CacheEntry>(
        CacheEntry{contents->stamp, IniDocument(std::move(contents->bytes)), NowNs()});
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
    m_pinned = Pinned{path, document, document ? std::error_code() : error};
    return Pin(*this);
}

IniProfile::Pin::~Pin() {
    m_owner.m_pinned.reset();
}

IniProfile::Transaction::Transaction(IniProfile& owner, std::string path)
    : m_owner(owner), m_path(std::move(path)) {}

void IniProfile::Transaction::Write(std::string section, std::string key, std::string value) {
    m_writes.emplace_back(std::move(section), std::make_pair(std::move(key), std::move(value)));
}

AtomicWriteResult IniProfile::Transaction::Commit() {
    m_owner.m_pinned.reset(); // a commit may replace the pinned copy
    for (const auto& [section, write] : m_writes) {
        if (auto why = IniDocument::RejectWrite(section, write.first, write.second)) {
            return AtomicWriteResult{false, std::move(*why)};
        }
    }
    const auto native = m_owner.m_mapper.ToNative(m_path);
    if (!native) {
        return AtomicWriteResult{false, "Cannot tell where " + m_path + " lies on this system."};
    }

    // The file as it is on disk now: the cached copy only when the disk surely still has that
    // version. The writes go straight into it; should the replace fail, the entry is dropped and
    // the next read takes the file from disk again.
    CacheEntry* entry = nullptr;
    const auto stamp = StampOf(*native);
    if (const auto cached = m_owner.m_cache.find(*native);
        stamp && cached != m_owner.m_cache.end() && cached->second->stamp == *stamp &&
        cached->second->StampIsConclusive()) {
        entry = cached->second.get();
    } else {
        std::error_code error;
        entry = m_owner.Load(*native, error);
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

    for (const auto& [section, write] : m_writes) {
        entry->document.Set(section, write.first, write.second);
    }
    if (!entry->document.Changed()) {
        RemoveStaleTempFiles(*native); // a save with nothing to write still tidies up
        return {};
    }

    AtomicWriteResult result =
        WriteFileAtomically(*native, entry->document.Pieces(), m_owner.m_faults);
    const auto written = result.ok ? StampOf(*native) : std::nullopt;
    if (!written) {
        m_owner.m_cache.erase(*native);
        return result;
    }
    // What was written is the new base: a later write back to the first value must still land.
    entry->document = IniDocument(entry->document.Bytes());
    entry->stamp = *written;
    entry->readAtNs = NowNs();
    if (created) {
        m_owner.m_cache[*native] = std::move(created);
    }
    return result;
}

} // namespace korvix
