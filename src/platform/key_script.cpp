// Key script parsing and the queue of scripted keys.
#include "platform/key_script.h"

#include <cctype>
#include <stdexcept>

#include "platform/key_names.h"

namespace kv {

namespace {

// Turns a script text into a list of keys and marks, then deals them out in order. The parser
// checks the whole text up front, so a bad token throws before any key is delivered. The queue
// runs marks only on the way to a key it is about to give, or at the script's end. A wait takes
// whichever key is next, while a poll takes it only if it was flagged as typed ahead.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper((unsigned char)c));
    return out;
}

}  // namespace

std::vector<ScriptItem> parse_key_script(std::string_view text) {
    std::vector<ScriptItem> items;
    bool ahead = false;
    auto add_key = [&](std::string k) {
        ScriptItem it;
        it.key = std::move(k);
        it.ahead = ahead;
        ahead = false;
        items.push_back(std::move(it));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r') continue;
        if (c != '<') {
            add_key(std::string(1, c));
            continue;
        }
        std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos)
            throw std::invalid_argument("key script: '<' without '>' at offset " +
                                        std::to_string(i));
        std::string_view body = text.substr(i + 1, close - i - 1);
        std::string tok = upper(body);
        i = close;
        if (tok == "AHEAD") {
            ahead = true;
            continue;
        }
        if (tok == "PRTSC") {
            ScriptItem it;
            it.kind = ScriptItem::Kind::prtsc;
            items.push_back(std::move(it));
            continue;
        }
        if (tok == "CLIP" || tok.rfind("CLIP ", 0) == 0) {
            // The text after one blank, exactly: blanks, TABs and line ends included.
            ScriptItem it;
            it.kind = ScriptItem::Kind::clip;
            it.name = std::string(body.size() > 5 ? body.substr(5) : std::string_view());
            items.push_back(std::move(it));
            continue;
        }
        const bool snap = tok.rfind("SNAP ", 0) == 0;
        if (snap || tok.rfind("CHANGED ", 0) == 0) {
            // The name as written, case kept: a snapshot's, or the file whose change is awaited.
            std::string_view name = body.substr(snap ? 5 : 8);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            if (name.empty())
                throw std::invalid_argument(snap ? "key script: <SNAP> needs a name"
                                                 : "key script: <CHANGED> needs a file name");
            ScriptItem it;
            it.kind = snap ? ScriptItem::Kind::snap : ScriptItem::Kind::change;
            it.name = std::string(name);
            items.push_back(std::move(it));
            continue;
        }
        bool found = false;
        for (const key::KeyToken& t : key::key_tokens) {
            if (tok == t.token) {
                add_key(t.extended ? std::string(1, '\0') + char(t.code)
                                   : std::string(1, char(t.code)));
                found = true;
                break;
            }
        }
        if (!found)
            throw std::invalid_argument("key script: unknown token <" + std::string(body) + ">");
    }
    if (ahead) throw std::invalid_argument("key script: <AHEAD> at the end, before no key");
    return items;
}

bool ScriptQueue::run_markers() {
    while (!items_.empty() && items_.front().kind != ScriptItem::Kind::key) {
        ScriptItem it = std::move(items_.front());
        items_.pop_front();
        on_marker_(it);
        if (it.kind == ScriptItem::Kind::change) return true;
    }
    return false;
}

bool ScriptQueue::next(std::string& key) {
    if (run_markers()) {
        key.clear();
        return true;
    }
    if (items_.empty()) return false;
    key = items_.front().key;
    items_.pop_front();
    return true;
}

bool ScriptQueue::next_ahead(std::string& key) {
    // Marks stand between keys; a poll only looks past them for a key typed ahead. A plot polls
    // at every point: the usual answer, a key not typed ahead next, is given at once.
    if (items_.empty()) return false;
    if (items_.front().kind == ScriptItem::Kind::key && !items_.front().ahead) return false;
    // A wait for a file's change belongs to a wait for a key, never to a poll.
    std::size_t i = 0;
    while (i < items_.size() && items_[i].kind != ScriptItem::Kind::key) {
        if (items_[i].kind == ScriptItem::Kind::change) return false;
        ++i;
    }
    if (i == items_.size() || !items_[i].ahead) return false;
    run_markers();
    key = items_.front().key;
    items_.pop_front();
    return true;
}

}  // namespace kv
