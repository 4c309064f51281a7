// How a lookup search matches its text against the chosen field, in the order of the match-kind
// group's items: the whole value, its beginning, anywhere in it.
#pragma once

namespace dialogs {

enum class MatchKind {
    Exact = 0,    // 完全
    Prefix = 1,   // 字首
    Contains = 2, // 其中有
};

} // namespace dialogs
