// libFuzzer target for help files: any bytes are read as a help file and every topic is made
// into HTML. Nothing may crash; every topic can be found by its id; and the HTML holds no markup
// but the viewer's own, whatever the file says (its text is escaped, its links are anchors).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/help/help_format.h"

namespace {

void Require(bool condition, const char* what, const std::string& html) {
    if (condition) return;
    std::fprintf(stderr, "help_file_fuzz: %s\n%s\n", what, html.c_str());
    std::abort();
}

// Every "<" opens one of the tags the viewer writes.
bool OnlyOwnMarkup(const std::string& html) {
    static const std::string_view kTags[] = {
        "<h2>", "</h2>", "<p>", "</p>", "<ul>", "</ul>", "<li>", "</li>", "<pre>", "</pre>", "<a href=\"topic:",
        "</a>"};
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        bool known = false;
        for (const std::string_view tag : kTags) known = known || std::string_view(html).substr(at).starts_with(tag);
        if (!known) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stipendo::platform;
    const HelpDocument document = ParseHelpDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const HelpTopic& topic : document.topics) {
        const std::string html = HelpTopicHtml(topic);
        Require(document.find(topic.id) != nullptr, "a topic cannot be found by its id", html);
        Require(OnlyOwnMarkup(html), "the file's text became markup", html);
    }
    return 0;
}
