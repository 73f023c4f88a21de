/*
 * Reads a line-based help text into topics and renders one topic as HTML. ParseHelpDocument takes
 * "@title" as the document title and "@topic id title" as the start of a new topic. Every other
 * line goes to the latest topic, and lines before the first topic are dropped. HelpTopicHtml
 * groups a topic's lines into paragraphs, bullet lists and preformatted blocks. It escapes their
 * text and turns [[id|text]] into "topic:" links.
 */
#include "platform/help/help_format.h"

namespace stipendo::platform {
namespace {

std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

// Escapes text and turns [[id|text]] into links.
std::string InlineHtml(std::string_view text) {
    std::string html;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A link needs "[[", then "|", then "]]", each searched from the one before. If any of
        // them is missing, the rest is escaped as plain text. For example, "see [[a|b]]" becomes
        // "see <a href="topic:a">b</a>".
        const std::size_t open = text.find("[[", pos);
        const std::size_t bar = open == std::string_view::npos ? open : text.find('|', open);
        const std::size_t close = bar == std::string_view::npos ? bar : text.find("]]", bar);
        if (close == std::string_view::npos) {
            html += Escape(text.substr(pos));
            break;
        }
        html += Escape(text.substr(pos, open - pos));
        const std::string_view id = text.substr(open + 2, bar - open - 2);
        const std::string_view label = text.substr(bar + 1, close - bar - 1);
        html += "<a href=\"topic:" + Escape(id) + "\">" + Escape(label) + "</a>";
        pos = close + 2;
    }
    return html;
}

// Only trailing carriage returns and spaces are removed, so a line's leading four-space indent
// survives for the preformatted test.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

}  // namespace

const HelpTopic* HelpDocument::find(std::string_view id) const {
    for (const HelpTopic& topic : topics) {
        if (topic.id == id) return &topic;
    }
    return nullptr;
}

HelpDocument ParseHelpDocument(std::string_view text) {
    HelpDocument document;
    std::size_t pos = 0;
    // Using "<=" lets a final empty line after a trailing newline be read once. The break below
    // then ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.starts_with("@title ")) {
            document.title = std::string(line.substr(7));
        } else if (line.starts_with("@topic ")) {
            const std::string_view rest = line.substr(7);
            const std::size_t space = rest.find(' ');
            HelpTopic topic;
            topic.id = std::string(rest.substr(0, space));
            // "@topic intro" gives id and title both "intro". "@topic intro Getting started" gives
            // id "intro" and title "Getting started".
            topic.title = space == std::string_view::npos ? topic.id : std::string(rest.substr(space + 1));
            document.topics.push_back(std::move(topic));
        } else if (!document.topics.empty()) {
            document.topics.back().lines.emplace_back(line);
        }
        if (end == text.size()) break;
    }
    return document;
}

std::string HelpTopicHtml(const HelpTopic& topic) {
    std::string html = "<h2>" + Escape(topic.title) + "</h2>\n";
    // block records which element is open, so close() writes the matching end tag.
    enum class Block { None, Paragraph, List, Fixed } block = Block::None;
    const auto close = [&] {
        switch (block) {
            case Block::Paragraph: html += "</p>\n"; break;
            case Block::List: html += "</ul>\n"; break;
            case Block::Fixed: html += "</pre>\n"; break;
            case Block::None: break;
        }
        block = Block::None;
    };
    for (const std::string& line : topic.lines) {
        // A blank line ends whatever block is open.
        if (line.empty()) {
            close();
        } else if (line.starts_with("    ")) {
            if (block != Block::Fixed) {
                close();
                html += "<pre>";
                block = Block::Fixed;
            }
            // Preformatted lines lose their four-space indent and are only escaped. Links are not
            // made in them.
            html += Escape(std::string_view(line).substr(4)) + "\n";
        } else if (line.starts_with("* ")) {
            if (block != Block::List) {
                close();
                html += "<ul>\n";
                block = Block::List;
            }
            html += "<li>" + InlineHtml(std::string_view(line).substr(2)) + "</li>\n";
        } else {
            if (block != Block::Paragraph) {
                close();
                html += "<p>";
                block = Block::Paragraph;
            } else {
                // Consecutive plain lines join into one paragraph, separated by a space.
                html += ' ';
            }
            html += InlineHtml(line);
        }
    }
    // Closes the last block, which may still be open at the end of the topic.
    close();
    return html;
}

}  // namespace stipendo::platform
