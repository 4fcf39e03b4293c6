#pragma once

namespace host {

// Lets the pictures we decode go back to the system when they are freed. Without it the C
// library raises its threshold for mapping large blocks after the first big picture is
// freed, and later pictures come from heaps that fragment and never shrink.
void tuneAllocatorForPictures();

}  // namespace host
