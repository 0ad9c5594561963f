// Key scripts: the text format, and the queue that hands its keys out as the program asks.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct ScriptItem {
    enum class Kind { key, snap, prtsc, clip, change };
    Kind kind = Kind::key;
    std::string key;     // for keys: one character, or "\0" and a scan code
    bool ahead = false;  // typed ahead: a poll sees it once the key before it has been read
    std::string name;    // for snaps and changes (the file); for clips, the text put on the
                         // clipboard
};

// Parses a key script; throws std::invalid_argument naming the problem (an unknown token, a
// token left open, <AHEAD> before no key).
std::vector<ScriptItem> parse_key_script(std::string_view text);

// Hands out a script's keys in order. Snapshots and print-screen marks before a key run when
// that key is asked for.
class ScriptQueue {
  public:
    using Marker = std::function<void(const ScriptItem&)>;
    ScriptQueue(std::vector<ScriptItem> items, Marker on_marker)
        : items_(items.begin(), items.end()), on_marker_(std::move(on_marker)) {}

    // The next key for a wait; false when the script has no key left (marks are run first). A
    // <CHANGED> mark ends the marks run before a key: key is then "", so that the waiting
    // keyboard looks at the files before it asks again.
    bool next(std::string& key);
    // The next key for a poll: only one typed ahead; marks before it are run.
    bool next_ahead(std::string& key);
    bool empty() const { return items_.empty(); }

  private:
    bool run_markers();  // true when it stopped after a <CHANGED> mark
    std::deque<ScriptItem> items_;
    Marker on_marker_;
};

}  // namespace kv
