#include "platform/terminal/KeyDecoder.h"

#include "platform/Cp437.h"

#include <algorithm>
#include <utility>

namespace molveran {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::size_t maxSequence = 64; // parameters of a control sequence
constexpr std::size_t maxString = 4096; // payload of an OSC, DCS or APC string

bool isParameter(std::uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool isIntermediate(std::uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool isFinal(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

// The first parameter of a control sequence, or -1 when it has none.
int firstParameter(std::string_view params) {
    int n = -1;
    for (char c : params) {
        if (c < '0' || c > '9') {
            break;
        }
        n = (n < 0 ? 0 : n) * 10 + (c - '0');
        if (n > 100000) {
            return -1;
        }
    }
    return n;
}

// Keys of the "CSI n ~" form, as xterm, the Linux console, rxvt and tmux send them.
std::optional<Key> tildeKey(int n) {
    switch (n) {
    case 1:
    case 7:
        return Key::extended(scan::Home);
    case 2:
        return Key::extended(scan::Ins);
    case 3:
        return Key::extended(scan::Del);
    case 4:
    case 8:
        return Key::extended(scan::End);
    case 5:
        return Key::extended(scan::PgUp);
    case 6:
        return Key::extended(scan::PgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return Key::extended(static_cast<std::uint8_t>(scan::F1 + (n - 11)));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return Key::extended(static_cast<std::uint8_t>(scan::F6 + (n - 17)));
    case 23:
        return Key::extended(scan::F11);
    case 24:
        return Key::extended(scan::F12);
    default:
        return std::nullopt;
    }
}

// Final bytes shared by CSI and SS3 forms: the cursor keys, Home, End and F1 to F4.
std::optional<Key> letterKey(std::uint8_t final) {
    switch (final) {
    case 'A':
        return Key::extended(scan::Up);
    case 'B':
        return Key::extended(scan::Down);
    case 'C':
        return Key::extended(scan::Right);
    case 'D':
        return Key::extended(scan::Left);
    case 'H':
        return Key::extended(scan::Home);
    case 'F':
        return Key::extended(scan::End);
    case 'P':
        return Key::extended(scan::F1);
    case 'Q':
        return Key::extended(scan::F2);
    case 'R':
        return Key::extended(scan::F3);
    case 'S':
        return Key::extended(scan::F4);
    default:
        return std::nullopt;
    }
}

// The numeric keypad in application mode (SS3 forms), for terminals left in that mode.
std::optional<Key> keypadKey(std::uint8_t final) {
    if (final == 'M') {
        return Key::character(keycode::Enter);
    }
    if (final >= 'p' && final <= 'y') {
        return Key::character(static_cast<std::uint8_t>('0' + (final - 'p')));
    }
    switch (final) {
    case 'j':
        return Key::character('*');
    case 'k':
        return Key::character('+');
    case 'l':
        return Key::character(',');
    case 'm':
        return Key::character('-');
    case 'n':
        return Key::character('.');
    case 'o':
        return Key::character('/');
    case 'X':
        return Key::character('=');
    default:
        return std::nullopt;
    }
}

} // namespace

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
    advance(now);
    for (char c : bytes) {
        byte(static_cast<std::uint8_t>(c), now);
    }
}

KeyDecoder::Clock::time_point KeyDecoder::waited(Clock::time_point decide) const {
    return std::max(decide, repliesUntil_);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
    switch (state_) {
    case State::Ground:
        // A paste whose end never came must not keep the control keys away for ever.
        if (pasting_) {
            return waited(lastByte_ + sequenceTimeout);
        }
        return std::nullopt;
    case State::Escape:
        return waited(lastByte_ + escapeTimeout);
    case State::Csi:
    case State::Ss3:
    case State::String:
        if (sequence_.empty() && !overlong_) {
            return waited(lastByte_ + escapeTimeout);
        }
        return waited(lastByte_ + sequenceTimeout);
    case State::LinuxKey:
    case State::StringEsc:
    case State::Utf8:
        return waited(lastByte_ + sequenceTimeout);
    }
    return std::nullopt;
}

void KeyDecoder::advance(Clock::time_point now) {
    // Settles everything that is due, not just the first thing: a sequence dropped inside a
    // paste whose end never came leaves the paste itself due as well.
    for (auto due = deadline(); due && now >= *due; due = deadline()) {
        settleDue();
    }
}

void KeyDecoder::settleDue() {
    if (state_ == State::Ground) {
        pasting_ = false;
        return;
    }
    State was = state_;
    bool bare = sequence_.empty() && !overlong_;
    reset();
    if (was == State::Escape) {
        emitKey(Key::character(keycode::Escape));
    } else if ((was == State::Csi || was == State::Ss3 || was == State::String) && bare) {
        // ESC and one more byte and then nothing: Alt with that key.
        altKey(introducer_);
    }
    // Anything else still unfinished is a broken sequence: dropped whole.
}

std::optional<TerminalInput> KeyDecoder::next() {
    if (out_.empty()) {
        return std::nullopt;
    }
    TerminalInput in = out_.front();
    out_.pop_front();
    if (in.kind == TerminalInput::Kind::Suspend) {
        suspendWaiting_ = false;
    }
    if (out_.size() < queueLimit) {
        overflowed_ = false;
        breakBeyondLimit_ = false;
    }
    return in;
}

void KeyDecoder::queue(TerminalInput in) {
    const bool isBreak =
        in.kind == TerminalInput::Kind::KeyPress && in.key.kind == Key::Kind::Break;
    if (in.kind == TerminalInput::Kind::Suspend) {
        // Ctrl+Z typed again before the first was taken stops the program once: the second
        // would stop it again the moment it is continued.
        if (suspendWaiting_) {
            return;
        }
        suspendWaiting_ = true;
    }
    if (out_.size() >= queueLimit) {
        // A full queue drops keys, never Break, which keeps its place after them. One Break
        // beyond the limit is enough: the first ends the line, and its report empties the
        // queue, so further ones change nothing and the queue stays bounded.
        if (isBreak && !breakBeyondLimit_) {
            breakBeyondLimit_ = true;
            out_.push_back(in);
        } else if (!isBreak && !overflowed_) {
            overflowed_ = true;
            out_.push_back(TerminalInput::refused()); // the one bell of the burst
        }
        return;
    }
    out_.push_back(in);
}

std::optional<TerminalReply> KeyDecoder::nextReply() {
    if (replies_.empty()) {
        return std::nullopt;
    }
    TerminalReply reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

void KeyDecoder::byte(std::uint8_t b, Clock::time_point now) {
    lastByte_ = now;
    switch (state_) {
    case State::Ground:
        ground(b);
        break;
    case State::Escape:
        escape(b, now);
        break;
    case State::Csi:
        csiByte(b);
        break;
    case State::Ss3:
        ss3Byte(b);
        break;
    case State::LinuxKey:
        reset();
        if (b >= 'A' && b <= 'E') {
            emitKey(Key::extended(static_cast<std::uint8_t>(scan::F1 + (b - 'A'))));
        } else if (!isFinal(b)) {
            byte(b, now);
        }
        break;
    case State::String:
    case State::StringEsc:
        stringByte(b);
        break;
    case State::Utf8:
        utf8Byte(b);
        break;
    }
}

void KeyDecoder::ground(std::uint8_t b) {
    bool lineFeedEndsCr = std::exchange(afterCr_, false);
    if (b >= 0x80) {
        // The lead byte of a UTF-8 character; stray continuation bytes and bytes that can
        // never start a character are dropped.
        if (utf8_.feed(b) == Utf8Decoder::Step::Incomplete) {
            state_ = State::Utf8;
        }
        return;
    }
    switch (b) {
    case 0x00: // Ctrl+Space: no key of the program
        return;
    case 0x03: // Ctrl+C stands in for Ctrl+Break, which terminals do not have
        emitKey(Key::breakKey());
        return;
    case 0x1A: // Ctrl+Z
        if (!pasting_) {
            queue(TerminalInput::suspend());
        }
        return;
    case 0x08: // Backspace sends BS on some terminals and DEL on most
    case 0x7F:
        emitKey(Key::character(keycode::Backspace));
        return;
    case '\r':
        emitKey(Key::character(keycode::Enter));
        afterCr_ = true;
        return;
    case '\n':
        // Enter arrives as CR; a line feed right after it belongs to the same line end (pasted
        // text and some remote links send CR LF).
        if (!lineFeedEndsCr) {
            emitKey(Key::character(keycode::Enter));
        }
        return;
    case ESC:
        state_ = State::Escape;
        return;
    default:
        emitKey(Key::character(b));
        return;
    }
}

void KeyDecoder::escape(std::uint8_t b, Clock::time_point now) {
    sequence_.clear();
    overlong_ = false;
    switch (b) {
    case '[':
        state_ = State::Csi;
        break;
    case 'O':
        state_ = State::Ss3;
        break;
    case ']':
    case 'P':
    case '_':
    case 'X':
    case '^':
        state_ = State::String;
        break;
    case ESC:
        // ESC ESC: the first was the Esc key; the second may start a sequence.
        emitKey(Key::character(keycode::Escape));
        lastByte_ = now;
        return;
    default:
        // Alt with a key sends ESC before it.
        state_ = State::Ground;
        altKey(b);
        return;
    }
    introducer_ = b;
}

void KeyDecoder::altKey(std::uint8_t b) {
    // The extended key a PC keyboard gives for Alt with that key, as the window and the page
    // give it; where a PC has none, the key alone.
    if (auto code = altScanCodeOf(b)) {
        emitKey(Key::extended(*code));
        return;
    }
    ground(b);
}

void KeyDecoder::csiByte(std::uint8_t b) {
    if (isParameter(b) || isIntermediate(b)) {
        if (sequence_.size() < maxSequence) {
            sequence_ += static_cast<char>(b);
        } else {
            overlong_ = true;
        }
        return;
    }
    if (isFinal(b)) {
        if (b == '[' && sequence_.empty() && !overlong_) {
            state_ = State::LinuxKey;
            return;
        }
        finishCsi(b);
        reset();
        return;
    }
    // A control byte cuts the sequence off: drop it, then take the byte as it is.
    reset();
    ground(b);
}

void KeyDecoder::ss3Byte(std::uint8_t b) {
    if (isParameter(b)) {
        // Some terminals put a modifier between ESC O and the final byte.
        if (sequence_.size() < maxSequence) {
            sequence_ += static_cast<char>(b);
        } else {
            overlong_ = true;
        }
        return;
    }
    if (isFinal(b)) {
        bool dropped = overlong_;
        reset();
        if (dropped) {
            return;
        }
        if (auto k = letterKey(b)) {
            emitKey(*k);
        } else if (auto p = keypadKey(b)) {
            emitKey(*p);
        }
        return;
    }
    reset();
    ground(b);
}

void KeyDecoder::stringByte(std::uint8_t b) {
    if (state_ == State::StringEsc) {
        if (b == '\\') {
            finishString();
            reset();
            return;
        }
        // A new sequence began before the string was terminated: the string is dropped.
        reset();
        state_ = State::Escape;
        escape(b, lastByte_);
        return;
    }
    if (b == ESC) {
        state_ = State::StringEsc;
        return;
    }
    if (b == 0x07 && introducer_ == ']') {
        reset(); // OSC replies are not used
        return;
    }
    if (b == 0x18 || b == 0x1A) {
        reset(); // CAN and SUB cancel a string
        return;
    }
    if (sequence_.size() < maxString) {
        sequence_ += static_cast<char>(b);
    } else {
        overlong_ = true;
    }
}

void KeyDecoder::utf8Byte(std::uint8_t b) {
    switch (utf8_.feed(b)) {
    case Utf8Decoder::Step::Incomplete:
        return;
    case Utf8Decoder::Step::Complete:
        reset();
        character(utf8_.codePoint());
        return;
    case Utf8Decoder::Step::Interrupted:
    case Utf8Decoder::Step::Invalid:
        // The character was cut off, or could only be an overlong form, a surrogate or beyond
        // U+10FFFF: drop it and take this byte afresh.
        reset();
        ground(b);
        return;
    }
}

void KeyDecoder::finishCsi(std::uint8_t final) {
    if (overlong_) {
        return;
    }
    std::string_view params = sequence_;
    char marker = 0;
    if (!params.empty() &&
        (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
        marker = params[0];
    }
    bool intermediates =
        !params.empty() && isIntermediate(static_cast<std::uint8_t>(params.back()));
    if (intermediates) {
        return;
    }
    if (marker != 0) {
        if ((marker == '?' || marker == '>') && final == 'c') {
            emitReply(TerminalReply::Kind::DeviceAttributes);
        } else if (marker == '?' && final == 'S') {
            emitReply(TerminalReply::Kind::GraphicsSettings);
        }
        return; // mouse reports, mode reports and the like: never keys
    }
    int first = firstParameter(params);
    switch (final) {
    case 'c':
        emitReply(TerminalReply::Kind::DeviceAttributes);
        return;
    case 't':
        emitReply(TerminalReply::Kind::WindowReport);
        return;
    case 'R':
        // F3 with modifiers is CSI 1 ; m R; a cursor position report names a row there.
        if (first > 1) {
            emitReply(TerminalReply::Kind::CursorPosition);
            return;
        }
        break;
    case 'Z': // Shift+Tab; the modifier is ignored
        emitKey(Key::character(keycode::Tab));
        return;
    case '~':
        if (first == 200) {
            pasting_ = true;
            pasteRefused_ = false;
        } else if (first == 201) {
            pasting_ = false;
        } else if (auto k = tildeKey(first)) {
            emitKey(*k);
        }
        return;
    default:
        break;
    }
    if (auto k = letterKey(final)) {
        emitKey(*k);
    }
}

void KeyDecoder::finishString() {
    if (introducer_ == '_' && !overlong_ && !sequence_.empty() && sequence_[0] == 'G') {
        emitReply(TerminalReply::Kind::Graphics);
    }
    if (introducer_ == 'P' && !overlong_ && sequence_.starts_with(">|")) {
        replies_.push_back({TerminalReply::Kind::Version, sequence_.substr(2)});
    }
}

void KeyDecoder::character(char32_t codePoint) {
    if (auto code = unicodeToCp437(codePoint)) {
        emitKey(Key::character(*code));
        return;
    }
    // One bell for a paste, however many characters of it have no code page 437 form.
    if (pasting_ && pasteRefused_) {
        return;
    }
    pasteRefused_ = pasting_;
    queue(TerminalInput::refused());
}

void KeyDecoder::emitReply(TerminalReply::Kind kind) {
    replies_.push_back({kind, sequence_});
}

void KeyDecoder::emitKey(Key k) {
    if (pasting_) {
        // Pasted text arrives as typed characters, and as nothing else: no control key, no
        // Break and no editing key can come out of a paste.
        bool typed = k.kind == Key::Kind::Character &&
                     (k.code >= 32 || k.code == keycode::Tab || k.code == keycode::Enter);
        if (!typed) {
            return;
        }
    }
    queue(TerminalInput::keyPress(k));
}

} // namespace molveran
