#pragma once
// The page's clipboard for the game in a browser, where SDL's stays inside the page. Reading
// is asynchronous (the browser may ask the player first): a request, then the text once it has
// come. Where the browser refuses, the page asks the player to paste or copy the line by hand.
#include <optional>
#include <string>
#include <string_view>

void WebCopyToClipboard(std::string_view text);
void WebRequestClipboard();
// The requested text once it has come, given once; nullopt before.
std::optional<std::string> WebTakeClipboard();
