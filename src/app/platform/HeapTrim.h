#pragma once
// Gives the pages of freed heap blocks back to the system. glibc keeps large blocks freed inside a
// thread's heap (after a few large frees it no longer maps them on their own), so a burst of large
// short-lived buffers stays resident after they are gone.

namespace HeapTrim {
// Once, a moment after the call (on a worker): the render thread frees a removed item's buffers at
// its next frames. Calls before that moment are one. Nothing where the C library has no such call.
void releaseFreedPagesSoon();
} // namespace HeapTrim
