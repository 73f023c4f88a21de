/*
 * Reads a resource script into a ResourceScript. A Lexer cuts the text into words, numbers,
 * strings and one-character symbols, and a Parser walks those tokens once, filling the script's
 * dialogs, icons, bitmaps, accelerator tables and string table. Names come from the script's own
 * #define lines and from #included headers: an IncludeReader supplies each header's text, and
 * ReadHeaderSymbols scans it with a Lexer of its own into the parser's Symbols. Keywords and word
 * resource names are matched in upper case, and the find methods upper-case their argument through
 * ResourceKey, so lookups ignore case. Any error throws ResourceScriptError naming a line, and no
 * partial script is returned.
 */
#include "platform/resources/resource_script.h"

#include <charconv>
#include <map>
#include <optional>

#include "platform/services.h"
#include "platform/text.h"
#include "platform/win16.h"

namespace stipendo::platform {
namespace {

// One style flag a template may write by name; parseStyle compares the upper-cased word with name
// and ORs in value.
struct NamedValue {
    std::string_view name;
    std::uint32_t value;
};

// Every style name a template may use.
constexpr NamedValue kStyles[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"ES_LEFT", ES_LEFT},
    {"ES_UPPERCASE", ES_UPPERCASE},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
};

enum class TokenKind { Word, Number, String, Symbol, End };

// line is where the token starts, counted from 1 after blanks and comments are skipped; number is
// set only for Number tokens, whose text stays empty, and an End token carries the line at which
// the text ran out.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // word (as written), string contents, or the symbol
    long number = 0;
    int line = 0;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next() {
        skipBlanksAndComments();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size()) return token;
        const char c = text_[pos_];
        if (c == '"') return lexString(token);
        // A minus sign starts a number only when a digit follows at once: "-5" is the Number -5,
        // while "- 5" is the Symbol '-' and then the Number 5.
        if (IsAsciiDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsAsciiDigit(text_[pos_ + 1]))) {
            return lexNumber(token);
        }
        if (IsAsciiLetter(c) || c == '_') {
            const std::size_t start = pos_;
            while (pos_ < text_.size() &&
                   (IsAsciiLetter(text_[pos_]) || IsAsciiDigit(text_[pos_]) || text_[pos_] == '_')) {
                ++pos_;
            }
            token.kind = TokenKind::Word;
            token.text = std::string(text_.substr(start, pos_ - start));
            return token;
        }
        // Anything else, a non-ASCII byte included, becomes a one-character symbol, so this step
        // itself never fails.
        token.kind = TokenKind::Symbol;
        token.text = std::string(1, c);
        ++pos_;
        return token;
    }

    int line() const { return line_; }

private:
    void skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (IsAsciiSpace(c)) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    Token lexNumber(Token& token) {
        const std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        int base = 10;
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
        }
        const std::size_t digits = pos_;
        while (pos_ < text_.size() && IsAsciiHexDigit(text_[pos_])) ++pos_;
        unsigned long magnitude = 0;
        const auto [end, error] = std::from_chars(text_.data() + digits, text_.data() + pos_, magnitude, base);
        // An empty digit run ("0x" alone) and a value beyond unsigned long both make from_chars
        // report an error, which is thrown with the line.
        if (error != std::errc() || end != text_.data() + pos_) {
            throw ResourceScriptError("line " + std::to_string(line_) + ": bad number");
        }
        token.kind = TokenKind::Number;
        // The sign is applied after conversion, to the magnitude read as unsigned: "-0x10" gives
        // -16.
        token.number = text_[start] == '-' ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
        return token;
    }

    Token lexString(Token& token) {
        ++pos_;
        token.kind = TokenKind::String;
        while (true) {
            // Strings never span lines: a newline or the end of the text before the closing quote
            // throws.
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                throw ResourceScriptError("line " + std::to_string(line_) + ": unterminated string");
            }
            const char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                token.text += c;
                continue;
            }
            // A backslash as the last byte leaves the loop to meet the end of text on its next
            // turn, so it too throws as unterminated.
            if (pos_ >= text_.size()) continue;
            const char escaped = text_[pos_++];
            // Only n and t are translated; any other escaped byte stands for itself, which is how
            // a backslash-quote keeps a quote inside the string.
            switch (escaped) {
                case 'n': token.text += '\n'; break;
                case 't': token.text += '\t'; break;
                default: token.text += escaped; break;  // \\ and \"
            }
        }
        return token;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// The names a script may use for numbers and texts: #define lines of its own, and the
// constants of the headers it includes ("inline constexpr int IDC_START_WAGE = 106;").
struct Symbols {
    // Numbers and texts live in separate maps, and a later definition of a name replaces the
    // earlier one in its map. One Symbols collects every header's names and the script's own, so a
    // text defined in one header can be joined in a later one.
    std::map<std::string, long> numbers;
    std::map<std::string, std::string> texts;
};

// Takes the names a header gives the script: its `#define NAME value` lines and every
// `NAME = value;`, where the value is a plain literal: a number, or strings and names of texts
// defined before (which join, as C++ joins adjacent literals and macros). Anything else after
// an `=` is refused, naming the header and the line, so that no value is ever read as less
// than it says. The rest of the header (pragmas, namespaces, types) is passed over.
void ReadHeaderSymbols(std::string_view header, const std::string& where, Symbols& symbols) {
    // The lexer views `header`, which the caller keeps alive for the whole scan; the names copied
    // into `symbols` own their text.
    Lexer lexer(header);
    const auto refuse = [&where](int line, const std::string& what) {
        throw ResourceScriptError(where + " line " + std::to_string(line) + ": " + what);
    };
    // A value, up to the token after it: a number, or joined texts; nullopt for anything else.
    const auto readValue = [&](Token& token, const std::string& name, Symbols& into) -> bool {
        // Only a literal number is taken: a word naming a number defined earlier is not, so `B =
        // A;` with A a number is refused.
        if (token.kind == TokenKind::Number) {
            into.numbers[name] = token.number;
            token = lexer.next();
            return true;
        }
        std::string text;
        bool any = false;
        // Strings and known text names join in any order until some other token: `"Pay" APP_NAME
        // "roll"` stores the three pieces as one text.
        while (token.kind == TokenKind::String ||
               (token.kind == TokenKind::Word && into.texts.count(token.text) != 0)) {
            text += token.kind == TokenKind::String ? token.text : into.texts.at(token.text);
            any = true;
            token = lexer.next();
        }
        if (any) into.texts[name] = text;
        return any;
    };
    // previous is reset after each directive or assignment, so an `=` straight after one finds no
    // word before it and is refused rather than given a stale name.
    Token previous;
    Token lastWord;
    Token token = lexer.next();
    while (token.kind != TokenKind::End) {
        if (token.kind == TokenKind::Symbol && token.text == "#") {
            const int line = token.line;
            token = lexer.next();
            if (token.kind == TokenKind::Word && token.text == "define") {
                const Token name = lexer.next();
                if (name.kind != TokenKind::Word) refuse(line, "expected a name after #define");
                token = lexer.next();
                // The value must end its line: in `#define A 1 + 2` the `+` comes on the #define's
                // own line, so A is refused rather than read as 1.
                if (!readValue(token, name.text, symbols) || token.line == line) {
                    refuse(line, name.text + " is not defined as a plain literal");
                }
            }
            previous = Token{};
            continue;
        }
        if (token.kind == TokenKind::Symbol && token.text == "=") {
            // NAME = value; anything else assigned (an array, a computed value) is refused too.
            const std::string name = lastWord.text;
            const int line = token.line;
            token = lexer.next();
            // The token right before `=` must be a word, and the value must be followed at once by
            // `;`. So `int IDC_X = 106;` is read, while `x == y`, a default argument `(int a = 0)`
            // and `int v[] = {1};` are all refused.
            if (previous.kind != TokenKind::Word || !readValue(token, name, symbols) ||
                token.kind != TokenKind::Symbol || token.text != ";") {
                refuse(line, name + " is not a plain literal");
            }
            previous = Token{};
            continue;
        }
        if (token.kind == TokenKind::Word) lastWord = token;
        previous = token;
        token = lexer.next();
    }
}

class Parser {
public:
    // advance() here loads the first token, so current_ is always the token being looked at;
    // reader_ is held by reference and must outlive the parser.
    Parser(std::string_view text, const IncludeReader& reader) : lexer_(text), reader_(reader) { advance(); }

    ResourceScript parse() {
        ResourceScript script;
        // Directives, string tables and named resources may come in any order; a name met twice
        // keeps only its last resource, since each assignment replaces the map entry.
        while (current_.kind != TokenKind::End) {
            if (isSymbol('#')) {
                advance();
                parseDirective();
                continue;
            }
            if (isWord("STRINGTABLE")) {
                advance();
                parseStringTable(script);
                continue;
            }
            const std::string name = resourceName();
            if (isWord("DIALOG")) {
                advance();
                DialogTemplate dialog = parseDialog();
                dialog.name = name;
                script.dialogs[name] = std::move(dialog);
            } else if (isWord("ICON")) {
                advance();
                script.icons[name] = expectString();
            } else if (isWord("BITMAP")) {
                advance();
                script.bitmaps[name] = expectString();
            } else if (isWord("ACCELERATORS")) {
                advance();
                script.accelerators[name] = parseAccelerators();
            } else {
                fail("expected DIALOG, ICON, BITMAP or ACCELERATORS after the name " + name);
            }
        }
        return script;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ResourceScriptError("line " + std::to_string(current_.line) + ": " + what);
    }

    void advance() { current_ = lexer_.next(); }

    // Keywords match in any case: `begin`, `Begin` and `BEGIN` all pass isWord("BEGIN").
    bool isWord(std::string_view word) const {
        return current_.kind == TokenKind::Word && AsciiUpper(current_.text) == word;
    }
    // Symbol tokens always hold exactly one character, so text[0] is the symbol.
    bool isSymbol(char symbol) const { return current_.kind == TokenKind::Symbol && current_.text[0] == symbol; }

    void expectWord(std::string_view word) {
        if (!isWord(word)) fail("expected " + std::string(word));
        advance();
    }
    void expectComma() {
        if (!isSymbol(',')) fail("expected ','");
        advance();
    }
    const long* numberSymbol() const {
        if (current_.kind != TokenKind::Word) return nullptr;
        const auto it = symbols_.numbers.find(current_.text);
        return it == symbols_.numbers.end() ? nullptr : &it->second;
    }
    // A word naming a number is looked up before the token kind is checked; a word that names
    // nothing fails with its name, and any other token fails with "expected a number".
    long expectNumber() {
        long value = 0;
        if (const long* named = numberSymbol()) {
            value = *named;
        } else if (current_.kind == TokenKind::Number) {
            value = current_.number;
        } else {
            fail(current_.kind == TokenKind::Word ? "unknown name " + current_.text : "expected a number");
        }
        advance();
        return value;
    }
    int expectInt() { return static_cast<int>(expectNumber()); }
    // A text name stands alone here: unlike in headers, it is not joined with strings after it, so
    // in `CAPTION APP_NAME " Setup"` the string is left for the next step, which refuses it.
    // Literal strings written side by side do join.
    std::string expectString() {
        std::string value;
        if (current_.kind == TokenKind::Word) {
            const auto it = symbols_.texts.find(current_.text);
            if (it == symbols_.texts.end()) fail("unknown name " + current_.text);
            value = it->second;
            advance();
            return value;
        }
        if (current_.kind != TokenKind::String) fail("expected a string");
        while (current_.kind == TokenKind::String) {  // adjacent strings join
            value += current_.text;
            advance();
        }
        return value;
    }

    // #include "header" (its constants become names) or #define NAME value.
    void parseDirective() {
        // The keyword after # is matched in any case here, unlike in headers, where only a
        // lowercase define is read.
        if (isWord("INCLUDE")) {
            advance();
            const int line = current_.line;
            const std::string file = expectString();
            // With no reader, or a reader that returns nothing, the include fails; a found
            // header's names go into symbols_ at once, for the lines that follow.
            const std::optional<std::string> header = reader_ ? reader_(file) : std::nullopt;
            // Refusals name the #include's line, then the header (quoted as every message
            // quotes a name) and its own line.
            const std::string shown = QuotedText(file);
            if (!header) throw ResourceScriptError("line " + std::to_string(line) + ": cannot include " + shown);
            ReadHeaderSymbols(*header, "line " + std::to_string(line) + ": " + shown, symbols_);
        } else if (isWord("DEFINE")) {
            advance();
            if (current_.kind != TokenKind::Word) fail("expected a name after #define");
            const std::string name = current_.text;
            advance();
            // A script #define takes one string run or one number, and the number may be an
            // earlier name: `#define B A` copies A's value, which a header's #define would refuse.
            if (current_.kind == TokenKind::String) {
                symbols_.texts[name] = expectString();
            } else {
                symbols_.numbers[name] = expectNumber();
            }
        } else {
            fail("expected #include or #define");
        }
    }

    std::string resourceName() {
        // Numeric names, literal or defined, become their decimal text, so `#define IDD_MAIN 0x64`
        // followed by `IDD_MAIN DIALOG` files the dialog under "100"; word names are upper-cased,
        // as ResourceKey does.
        if (current_.kind == TokenKind::Number || numberSymbol()) return std::to_string(expectNumber());
        if (current_.kind != TokenKind::Word) fail("expected a resource name");
        std::string name = AsciiUpper(current_.text);
        advance();
        return name;
    }

    // NAME | NAME | number ...
    std::uint32_t parseStyle() {
        std::uint32_t style = 0;
        while (true) {
            // Only literal numbers are taken; a word is looked up in kStyles alone, so a #define'd
            // name fails as an unknown style. A negative literal wraps in the uint32 cast: -1 sets
            // every bit.
            if (current_.kind == TokenKind::Number) {
                style |= static_cast<std::uint32_t>(expectNumber());
            } else if (current_.kind == TokenKind::Word) {
                const std::string name = AsciiUpper(current_.text);
                bool known = false;
                for (const NamedValue& entry : kStyles) {
                    if (entry.name == name) {
                        style |= entry.value;
                        known = true;
                    }
                }
                if (!known) fail("unknown style " + name);
                advance();
            } else {
                fail("expected a style");
            }
            // Flags join only with `|`; any other token ends the style and is left to the caller,
            // which expects a comma or the next clause.
            if (!isSymbol('|')) return style;
            advance();
        }
    }

    void parseStringTable(ResourceScript& script) {
        expectWord("BEGIN");
        while (!isWord("END")) {
            // Each entry is an id, an optional comma and a string, and an id seen before is
            // replaced. Reaching the end of the text before END fails in expectNumber, so a
            // missing END throws instead of looping.
            const auto id = static_cast<unsigned>(expectNumber());
            if (isSymbol(',')) advance();
            script.strings[id] = expectString();
        }
        advance();
    }

    // BEGIN "^C", id ... END: a letter, with ^ for the Ctrl key.
    std::vector<Accelerator> parseAccelerators() {
        std::vector<Accelerator> keys;
        expectWord("BEGIN");
        while (!isWord("END")) {
            const int line = current_.line;
            const std::string key = expectString();
            Accelerator accelerator;
            // "^C" is Ctrl+C and "c" is C without Ctrl. "^^" and "" are refused because their last
            // byte is no letter, and "ab" because a two-character key must start with ^.
            accelerator.control = key.size() == 2 && key[0] == '^';
            const char letter = key.empty() ? '\0' : key.back();
            if ((key.size() != 1 && !accelerator.control) || !IsAsciiLetter(letter)) {
                throw ResourceScriptError("line " + std::to_string(line) + ": bad key " + QuotedText(key));
            }
            // Letters are stored in upper case, so "^c" and "^C" give the same accelerator.
            accelerator.key = AsciiUpper(letter);
            expectComma();
            accelerator.id = expectInt();
            keys.push_back(accelerator);
        }
        advance();
        return keys;
    }

    DialogTemplate parseDialog() {
        DialogTemplate dialog;
        // The four numbers after DIALOG come first, then STYLE, CLASS, CAPTION and FONT in any
        // order until BEGIN; a clause given twice keeps its last value, and the end of the text
        // fails in the else branch.
        dialog.x = expectInt();
        expectComma();
        dialog.y = expectInt();
        expectComma();
        dialog.width = expectInt();
        expectComma();
        dialog.height = expectInt();
        while (!isWord("BEGIN")) {
            if (isWord("STYLE")) {
                advance();
                dialog.style = parseStyle();
            } else if (isWord("CLASS")) {
                advance();
                dialog.className = expectString();
            } else if (isWord("CAPTION")) {
                advance();
                dialog.caption = expectString();
            } else if (isWord("FONT")) {
                advance();
                dialog.fontPointSize = expectInt();
                expectComma();
                dialog.fontFace = expectString();
            } else {
                fail("expected STYLE, CLASS, CAPTION, FONT or BEGIN");
            }
        }
        advance();
        while (!isWord("END")) {
            // Every control is written in full, with its fields in the order read below and
            // separated by commas; its class is upper-cased.
            expectWord("CONTROL");
            ControlTemplate control;
            control.text = expectString();
            expectComma();
            control.id = expectInt();
            expectComma();
            control.className = AsciiUpper(expectString());
            expectComma();
            control.style = parseStyle();
            expectComma();
            control.x = expectInt();
            expectComma();
            control.y = expectInt();
            expectComma();
            control.width = expectInt();
            expectComma();
            control.height = expectInt();
            dialog.controls.push_back(std::move(control));
        }
        advance();
        return dialog;
    }

    Lexer lexer_;
    const IncludeReader& reader_;
    Symbols symbols_;
    Token current_;
};

}  // namespace

// Upper-cases the way resourceName does for word names, so lookups by word ignore case; a numeric
// name must be asked for by its decimal text.
std::string ResourceKey(std::string_view name) { return AsciiUpper(name); }

const DialogTemplate* ResourceScript::findDialog(std::string_view name) const {
    const auto it = dialogs.find(ResourceKey(name));
    return it == dialogs.end() ? nullptr : &it->second;
}

const std::vector<Accelerator>* ResourceScript::findAccelerators(std::string_view name) const {
    const auto it = accelerators.find(ResourceKey(name));
    return it == accelerators.end() ? nullptr : &it->second;
}

// The text is returned as a copy; an id with no entry gives nullopt, not an empty string.
std::optional<std::string> ResourceScript::findString(unsigned id) const {
    const auto it = strings.find(id);
    if (it == strings.end()) return std::nullopt;
    return it->second;
}

// Each call parses with a fresh Parser and fresh Symbols, so names defined in one script never
// carry into the next.
ResourceScript ParseResourceScript(std::string_view text, const IncludeReader& reader) {
    return Parser(text, reader).parse();
}

}  // namespace stipendo::platform
