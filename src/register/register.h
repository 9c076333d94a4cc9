#pragma once
// The register: the employee records (MATGERAL) and, at the same position,
// each record's stored line (MATTEXTO). One vector of entries holds both, so
// no insertion, removal or reordering can separate a record from its line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "register/data_file.h"
#include "register/large_memory.h"
#include "register/record.h"

namespace qev {

class Register {
public:
    Register() = default;
    // Takes the records of a load, each with its line form as stored line;
    // position i takes the record at order[i] when an order is given.
    void adopt(LoadResult&& loaded, std::span<const std::size_t> order = {});

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // 0-based positions throughout.
    const Record& record(std::size_t i) const { return entries_[i].record; }
    // The stored line: the line form, or the save text of a changed record.
    std::string line(std::size_t i) const;
    // The same, appended to `out` (no string of its own for each line).
    void appendLine(std::size_t i, std::string& out) const;

    void append(Record record, std::string line);
    void replace(std::size_t i, Record record, std::string line);
    void remove(std::size_t i);

    // A position as it stands, record and stored line, for putting it back
    // exactly after a command whose write failed.
    class Entry;
    Entry entry(std::size_t i) const;
    void restore(std::size_t i, Entry entry);
    // Puts an entry back at position i; the later ones move down one place.
    void insert(std::size_t i, Entry entry);

    // Every stored line becomes its record's line form again. `replaced`,
    // when given, receives each entry whose line changed, as it was.
    void rebuildLines(std::vector<std::pair<std::size_t, Entry>>* replaced = nullptr);
    // New order: position i takes the entry that was at order[i]; `order`
    // holds every position once.
    void reorder(std::span<const std::size_t> order);

    // First record, in register order, whose trimmed code equals the trimmed
    // code given; -1 when none.
    long findByCode(std::string_view code) const;
    // A code no record uses: the highest numeric code plus one.
    std::string unusedCode() const;

    // Lines of the file that were not records; written back after them.
    const std::vector<UnreadableLine>& unreadable() const { return unreadable_; }
    // The file existed but could not be read: it must not be overwritten.
    bool writeBlocked() const { return writeBlocked_; }
    void setWriteBlocked(bool b) { writeBlocked_ = b; }
    // The data file as the register last read or wrote it; none for a
    // register not read from a file.
    const std::optional<FileState>& fileState() const { return fileState_; }
    void setFileState(const FileState& state) { fileState_ = state; }

    // Opaque to callers. A record's stored line is kept only when it is a
    // save text; the line form is the record's encoding as it stands, or is
    // made from the record when a write (or a caller) needs it: a register
    // costs little more memory than its file.
    class Entry {
        friend class Register;
        ParsedLine stored;
    };

private:
    static ParsedLine makeEntry(Record record, std::string line);
    // order as for reorder; `placed` holds a false for each entry.
    void permute(std::span<const std::size_t> order, std::vector<bool>& placed) noexcept;

    std::vector<ParsedLine, LargeAllocator<ParsedLine>> entries_;
    std::vector<UnreadableLine> unreadable_;
    bool writeBlocked_ = false;
    std::optional<FileState> fileState_;
};

} // namespace qev
