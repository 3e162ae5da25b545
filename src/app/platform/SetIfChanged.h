#pragma once
// The one way a notifying setter stores its value: the member takes the value only when the two
// differ, and says so, so that the setter notifies (or reloads) only on a change.
//
//     void NoteDialogState::setTitle(const QString &title)
//     {
//         if (setIfChanged(m_title, title))
//             emit changed();
//     }

#include <utility>

template<typename T, typename U>
[[nodiscard]] bool setIfChanged(T &member, U &&value)
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    return true;
}
