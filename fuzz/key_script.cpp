// Arbitrary bytes as a key script: the parser either refuses them with std::invalid_argument or
// gives items that are real keys; the items written back as a script parse to the same items; and
// the queue hands out every key in order and runs every mark exactly once, whichever mix of
// waits and polls asks for them.
#include "platform/key_script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_names.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "key script fuzz: %s\n", what);
    std::abort();
}

const kv::key::KeyToken* token_of(const std::string& key) {
    for (const kv::key::KeyToken& t : kv::key::key_tokens) {
        bool extended = key.size() == 2 && key[0] == '\0';
        if (t.extended == extended && (unsigned char)key.back() == t.code) return &t;
    }
    return nullptr;
}

// The items as a script of this program's own notation: every key that is no plain character as
// its token, '<' as <LT>, a clipboard text after "<CLIP ".
std::string write_back(const std::vector<kv::ScriptItem>& items) {
    std::string out;
    for (const kv::ScriptItem& it : items) {
        switch (it.kind) {
            case kv::ScriptItem::Kind::snap:
                out += "<SNAP " + it.name + ">";
                break;
            case kv::ScriptItem::Kind::prtsc:
                out += "<PRTSC>";
                break;
            case kv::ScriptItem::Kind::clip:
                out += "<CLIP " + it.name + ">";
                break;
            case kv::ScriptItem::Kind::change:
                out += "<CHANGED " + it.name + ">";
                break;
            case kv::ScriptItem::Kind::key: {
                if (it.ahead) out += "<AHEAD>";
                const kv::key::KeyToken* t = token_of(it.key);
                bool plain = it.key.size() == 1 && it.key[0] != '<' && it.key[0] != '\r' &&
                             it.key[0] != '\n';
                if (plain)
                    out += it.key;
                else if (t)
                    out += std::string("<") + t->token + ">";
                else
                    fail("a key that is neither a character nor a token");
                break;
            }
        }
    }
    return out;
}

bool same(const std::vector<kv::ScriptItem>& a, const std::vector<kv::ScriptItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].key != b[i].key || a[i].ahead != b[i].ahead ||
            a[i].name != b[i].name)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<kv::ScriptItem> items;
    try {
        items = kv::parse_key_script(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }

    std::size_t keys = 0;
    for (const kv::ScriptItem& it : items) {
        switch (it.kind) {
            case kv::ScriptItem::Kind::key:
                ++keys;
                if (it.key.size() == 2 ? it.key[0] != '\0' || !token_of(it.key)
                                       : it.key.size() != 1)
                    fail("a key that is neither one character nor a zero and a scan code");
                if (it.key == "\n") fail("a line end became a key");
                if (!it.name.empty()) fail("a key with a name");
                break;
            case kv::ScriptItem::Kind::snap:
            case kv::ScriptItem::Kind::change: {
                const std::string& n = it.name;
                if (n.empty() || n.front() == ' ' || n.back() == ' ' ||
                    n.find('>') != std::string::npos)
                    fail("a snapshot or file name that is empty, untrimmed or holds '>'");
                if (it.ahead) fail("a snapshot or a wait for a change typed ahead");
                break;
            }
            case kv::ScriptItem::Kind::prtsc:
                if (it.ahead) fail("a print-screen mark typed ahead");
                break;
            case kv::ScriptItem::Kind::clip:
                if (it.ahead) fail("a clipboard text typed ahead");
                if (it.name.find('>') != std::string::npos) fail("a clipboard text holding '>'");
                break;
        }
    }
    if (keys > size) fail("more keys than bytes");

    std::vector<kv::ScriptItem> again;
    try {
        again = kv::parse_key_script(write_back(items));
    } catch (const std::invalid_argument&) {
        fail("the items written back are refused");
    }
    if (!same(items, again)) fail("the items written back parse to other items");

    // Waits and polls in a mix the input picks (a poll takes only a key typed ahead; after one
    // that found none, the program waits, as its loops do).
    std::vector<kv::ScriptItem> marks_seen;
    std::vector<std::string> keys_seen;
    kv::ScriptQueue queue(items, [&](const kv::ScriptItem& m) {
        if (m.kind == kv::ScriptItem::Kind::key) fail("a key run as a mark");
        marks_seen.push_back(m);
    });
    std::size_t step = 0;
    bool polled_in_vain = false;
    for (;;) {
        std::string key;
        bool poll = !polled_in_vain && (data[step % size] & 1);
        ++step;
        if (poll) {
            polled_in_vain = !queue.next_ahead(key);
            if (!polled_in_vain) keys_seen.push_back(key);
        } else if (queue.next(key)) {
            polled_in_vain = false;
            // An empty key: a wait for a file's change was run, and the wait comes again.
            if (!key.empty()) keys_seen.push_back(key);
        } else {
            break;
        }
        if (step > 2 * items.size() + 4) fail("the queue does not run dry");
    }
    if (!queue.empty()) fail("keys or marks left after the queue said it had none");
    std::size_t k = 0, m = 0;
    for (const kv::ScriptItem& it : items) {
        if (it.kind == kv::ScriptItem::Kind::key) {
            if (k >= keys_seen.size() || keys_seen[k++] != it.key) fail("a key out of order");
        } else {
            if (m >= marks_seen.size()) fail("a mark not run");
            const kv::ScriptItem& seen = marks_seen[m++];
            if (seen.kind != it.kind || seen.name != it.name) fail("a mark out of order");
        }
    }
    if (k != keys_seen.size() || m != marks_seen.size()) fail("more keys or marks than written");
    return 0;
}
