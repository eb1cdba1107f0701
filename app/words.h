#ifndef MORVALEN_APP_WORDS_H
#define MORVALEN_APP_WORDS_H

#include <QString>

// The program's own words, as against the lesson's (always Bulgarian): its
// messages, --help, and what it says when the window cannot open. They are
// in Bulgarian where the user's language is Bulgarian (a bg locale on Linux,
// a Bulgarian display language on Windows), and in English otherwise, from
// translations/morvalen_bg.ts built into the program.
namespace morvalen::startup {

class Words {
public:
    // The text in the user's language. Usable before the application exists,
    // as most of the program's words are said before it does.
    static QString tr(const char* sourceText, const char* disambiguation = nullptr, int n = -1);
};

// Loads the user's language's words, if the program has them. First of all,
// before anything is said.
void LoadWords();

}  // namespace morvalen::startup

#endif
