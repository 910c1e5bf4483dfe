#include <gtest/gtest.h>

#include <string>

#include "Foundation/TerminalStream.h"
#include "Foundation/TerminalText.h"

using namespace std::string_literals;

namespace {

struct Case {
    std::string text;
    std::string shown;
};

const Case cases[] = {
    {"User Name : \x1b[0m", "User Name : "},                     // a colour reset after the prompt
    {"\x1b[1;32mlogin:\x1b[K ", "login: "},                        // colour before, erase after
    {"Password:\0\0"s, "Password:"},                                // NUL padding
    {"a\x07" "b\x7f" "c\x08", "abc"},                              // BEL, DEL, backspace
    {"\t\r\nkept\r\n", "\t\r\nkept\r\n"},                          // tab and line ends stay
    {"\x1b]0;switch-01\x07" "ok", "ok"},                           // a window title ended by BEL
    {"\x1b]0;title\x1b\\ok", "ok"},                                // ... or by ESC backslash
    {"\x1b(Bplain\x1b" "7", "plain"},                               // charset and cursor-save escapes
    {"Password: \x1b[", "Password: "},                              // an escape cut off by the end
    {"\x1b]0;never ended login:", ""},                              // an unended title swallows the rest
    {"a\x1b[2\x01" "b", "ab"},                                     // a broken CSI ends at the foreign byte
    {"\x1b\x1b[0mx", "x"},
    {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xff"},                      // bytes above ASCII stay as they are
    {"", ""},
};

}  // namespace

TEST(TerminalText, EscapesAndControlBytesAreTakenOut) {
    for (const auto& c : cases) EXPECT_EQ(TerminalText::shown(c.text), c.shown) << c.text;
}

// Received in chunks, the text shows the same wherever the chunks are cut, an escape sequence included.
TEST(TerminalText, AStreamShowsTheSameWhateverTheChunking) {
    for (const auto& c : cases) {
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            TerminalStream stream;
            std::string shown = stream.feed(c.text.substr(0, cut));
            shown += stream.feed(c.text.substr(cut));
            EXPECT_EQ(shown, c.shown) << c.text << " cut at " << cut;
        }
        TerminalStream stream;
        std::string byBytes;
        for (const char byte : c.text) stream.feed(std::string_view(&byte, 1), byBytes);
        EXPECT_EQ(byBytes, c.shown) << c.text;
    }
}
