// The help file format the help window reads. Line by line:
//   @title <caption>                 the help window's caption
//   @topic <id> <title>              starts a topic; the first topic is the index
//   * <text>                         a bullet item
//   four blanks, then text           a line shown in a fixed-pitch font, as written
//   a blank line                     ends a paragraph; other lines join into paragraphs
// In paragraphs and bullets, [[id|text]] links to the topic with that id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stipendo::platform {

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<std::string> lines;  // the topic's lines as written
};

struct HelpDocument {
    std::string title;
    std::vector<HelpTopic> topics;

    const HelpTopic* find(std::string_view id) const;
};

HelpDocument ParseHelpDocument(std::string_view text);

// One topic as HTML; links to topics become "topic:<id>" anchors.
std::string HelpTopicHtml(const HelpTopic& topic);

}  // namespace stipendo::platform
