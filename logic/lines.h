#ifndef MORVALEN_LOGIC_LINES_H
#define MORVALEN_LOGIC_LINES_H

#include <string>
#include <string_view>

namespace morvalen {

// A text as both editions' report box shows it: CR LF, and a lone CR, are
// line breaks.
inline std::string AsLines(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            lines += '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            lines += text[at];
        }
    }
    return lines;
}

}  // namespace morvalen

#endif
