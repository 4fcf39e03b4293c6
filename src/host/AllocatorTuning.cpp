#include "host/AllocatorTuning.h"

#include <malloc.h>

namespace host {

void tuneAllocatorForPictures() {
    // A fixed threshold also turns glibc's sliding one off. 1 MiB: a picture row buffer
    // stays on the heap, any decoded picture or thumbnail of screen size is mapped.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

}  // namespace host
